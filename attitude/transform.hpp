// The attitude transformer: a published spin-axis attitude (ALON, ALAT) of
// some date carried over to a data set's epoch and written into its file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace attitude {

inline constexpr std::string_view version = "1.1";
inline constexpr std::size_t maxLineLength = 64;

// Lines 1 to 12 of a data set file, each cut to 64 characters.
struct DataSetLines {
    std::array<std::string, 12> lines;
    const std::string& line(int number) const {
        return lines[static_cast<std::size_t>(number - 1)];
    }
};

struct EpochElements {
    long double epoch = 0;  // YYDDD.ddd
    long double inclinationDeg = 0;
    long double raanDeg = 0;
    long double eccentricity = 0;
    long double argPerigeeDeg = 0;
    long double meanMotion = 0;  // revolutions per day
};

struct AttitudeInput {
    long double alonDeg = 0;
    long double alatDeg = 0;
    std::int16_t day = 0;
    std::int16_t month = 0;
    std::int16_t year = 0;  // the year minus 1900
    long double utcHours = 0;
};

struct TransformResult {
    long double alonDeg = 0;  // relative to the epoch orbit
    long double alatDeg = 0;
    long double aaDeg = 0;  // right ascension of the spin axis
    long double daDeg = 0;  // declination of the spin axis
};

// The file named by the argument: the text before its first ".", at most 8
// characters of it, and ".SAT".
std::string fileNameFromArgument(std::string_view argument);

// Reads lines 1 to 12. False when the file cannot be opened or any of the
// twelve is missing or empty. `pathOnDisk` receives the name the file was
// found under.
bool loadDataSetLines(const std::string& fileName, DataSetLines& lines, std::string& pathOnDisk);

// The number after label k (1..14): on line k when it holds the label,
// else on the first line that does.
std::optional<long double> findFieldValue(const DataSetLines& lines, int label);
std::optional<EpochElements> readElements(const DataSetLines& lines);

// Radians. arcSine(+-1) is +-pi/2; arguments a rounding step beyond +-1 count as +-1.
// This program's own pair: the two-argument arctangent, and 1.570796326794945 for pi/2
// in the arccosine. They differ from the tracker's astro::arcSin and astro::arcCos in
// the last bits, and the files this program writes depend on them.
long double arcSine(long double x);
long double arcCosine(long double x);
// Into 0..360; exactly 360 stays 360.
long double normalize360(long double x);

// Days from the epoch (YYDDD.ddd) to the attitude date, negative when the
// attitude is older.
long double daysFromEpoch(long double epoch, const AttitudeInput& input);

enum class TransformStatus {
    Ok,
    // The orbit is equatorial or the axis points to a pole of the sky or of
    // the orbit: the conversion would divide by zero.
    Singular,
    // The elements give no finite result (a mean motion or eccentricity out of range).
    Invalid,
};

TransformStatus transformAttitude(const EpochElements& elements, const AttitudeInput& input,
                                  TransformResult& result);

enum class RewriteStatus { Ok, CannotRead, CannotWrite };

// Lines 1 to 10 as read, then ALON, ALAT, AA and DA with three decimals;
// the file is replaced as a whole or left as it was.
RewriteStatus rewriteDataSet(const std::string& pathOnDisk, const DataSetLines& lines,
                             const TransformResult& result);

}  // namespace attitude
