// The attitude transformer: a published spin-axis attitude (ALON, ALAT) of
// some date carried over to a data set's epoch and written into its file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fdio.hpp"

namespace attitude {

inline constexpr std::string_view version = "1.1";
inline constexpr std::size_t maxLineLength = 64;

// Lines 1 to 12 of a data set file, each cut to 64 characters, and the
// file's BSTAR line after line 10 (the last one up to the 15th line, as the
// tracker reads it), whole; empty when it has none.
struct DataSetLines {
    std::array<std::string, 12> lines;
    std::string bstar;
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

// Reads lines 1 to 12 and the BSTAR line. False when the file cannot be opened or any of the
// twelve is missing or empty. `pathOnDisk` receives the name the file was
// found under.
bool loadDataSetLines(const std::string& fileName, DataSetLines& lines, std::string& pathOnDisk);

// The number after label k (1..14): on line k when it holds the label,
// else on the first line that does; its value text cut out by the kit's one
// rule (common::extractValueText).
std::optional<long double> findFieldValue(const DataSetLines& lines, int label);
// The epoch elements from their labelled lines; nothing when one is missing or no number.
std::optional<EpochElements> readElements(const DataSetLines& lines);

// Given x in -1..1 (a rounding step beyond +-1 counts as +-1); return radians:
// arcSine in -pi/2..pi/2 (+-1 gives +-pi/2), arcCosine in 0..pi.
// This program's own pair: the two-argument arctangent, and 1.570796326794945 for pi/2
// in the arccosine. They differ from the tracker's astro::arcSin and astro::arcCos in
// the last bits, and the files this program writes depend on them.
long double arcSine(long double x);
long double arcCosine(long double x);
// Given an angle in degrees; returns it brought into 0..360; exactly 360 stays 360.
long double normalize360(long double x);

// Given the epoch (YYDDD.ddd, YY below 80 for 2000 on) and the attitude's date
// (year minus 1900, month, day and UTC hours); returns the days from the epoch
// to that date, negative when the attitude is older.
long double daysFromEpoch(long double epoch, const AttitudeInput& input);

// An answer that lies outside the range its meaning gives it (the program
// computes with it all the same).
struct AnswerOutOfRange {
    std::string_view answer;  // "ALAT", "Tag", ...
    std::string range;        // "-90 bis 90"
};
// Given the answers; returns those outside their ranges, in the order asked:
// ALON -180 to 360 and ALAT -90 to 90 (degrees, as the tracker takes an
// attitude), the day within its month (by the calendar of the year typed),
// the month 1 to 12, UTC from 0 to under 24 hours.
std::vector<AnswerOutOfRange> answersOutOfRange(const AttitudeInput& input);

enum class TransformStatus {
    Ok,
    // The orbit is equatorial or the axis points to a pole of the sky or of
    // the orbit: the conversion would divide by zero.
    Singular,
    // The elements give no finite result (a mean motion or eccentricity out of range).
    Invalid,
};

// Given the epoch elements (degrees, revolutions per day) and the attitude as
// ALON and ALAT (degrees) for its date: carries the orbit's node and perigee
// to that date, turns ALON and ALAT into AA and DA there, and back into ALON
// and ALAT of the epoch orbit. Sets `result` (degrees: ALON and AA in 0..360,
// ALAT and DA within a hair of -90..90) only for Ok.
TransformStatus transformAttitude(const EpochElements& elements, const AttitudeInput& input,
                                  TransformResult& result);

// The data set file as it was loaded: which file, its stamp and its bytes.
// Another program (the converter, another run of this one) may replace or
// change it while this one waits for the answers.
struct LoadedFile {
    std::optional<platform::FileStamp> stamp;
    std::optional<std::string> bytes;
    bool operator==(const LoadedFile&) const = default;
};
LoadedFile takeLoadedFile(const std::string& pathOnDisk);

enum class RewriteStatus { Ok, CannotRead, CannotWrite, ChangedSinceLoaded };

// Lines 1 to 10 as read, the BSTAR line when the file had one, then ALON,
// ALAT, AA and DA with three decimals;
// the file is replaced as a whole or left as it was. It is left as it was,
// too, when it is no longer the file `loaded` describes: writing the lines
// loaded would undo what changed it.
RewriteStatus rewriteDataSet(const std::string& pathOnDisk, const DataSetLines& lines,
                             const TransformResult& result, const LoadedFile& loaded);

}  // namespace attitude
