// The data set file: labels, file names, and how a value is cut out of a line
// and read as a number. Shared by the tracker, the element converter, the
// attitude transformer and the rotor utility (which reads its station file
// with the same two value operations).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The labels of data set lines 1 to 14 (index 0 is line 1).
inline constexpr std::array<std::string_view, 14> dataSetLabels = {
    "SATELLITE:",      "EPOCH TIME:",   "INCLINATION:", "RA OF NODE:", "ECCENTRICITY:",
    "ARG OF PERIGEE:", "MEAN ANOMALY:", "MEAN MOTION:", "DECAY RATE:", "EPOCH REV:",
    "ALON:",           "ALAT:",         "AA:",          "DA:",
};

inline constexpr std::size_t labelWidth = 18;

// The drag term B* of the element set (1/earth radii), a decimal number with
// exponent: the line right after line 10 when the converter writes it. It is
// no line of the table above, so that the attitude lines keep their numbers
// 11 to 14; a reader that does not know it passes it over as a numeric line
// with another label.
inline constexpr std::string_view bstarLabel = "BSTAR:";

// True when a raw line (as read, blanks in front included) is a B* line: it
// begins with the label.
bool isBstarLine(std::string_view line);

// The label followed by blanks up to 18 characters; a longer text unchanged.
std::string padLabel(std::string_view label);

// NAME.SAT for a satellite name: blanks trimmed, dots dropped, "/" made "-",
// cut to at most 8 characters (the first three and the last five stay), the
// remaining blanks dropped. Letter case is kept. The cut counts bytes, as a
// name in CP437 has them; in a name that is UTF-8 it never splits a
// character: one that the cut would split stays out whole.
std::string dataSetFileName(std::string_view satelliteName);

// The value text of a line "label: value": everything up to the first colon
// is dropped, and the blank (or tab) right behind it; a value written right
// after the colon ("LAENGE:13.4") keeps its first character. Then leading
// blanks go, and a trailing blank when it is the only blank left.
std::string extractValueText(std::string_view line);

// Everything behind the first colon of `line`, as it stands: the reading for
// values that are text (names, frequencies), where no character behind the
// colon may be lost. Nothing for a line without a colon.
std::optional<std::string_view> textBehindColon(std::string_view line);

// `text` without the blanks and tabs at both ends.
std::string_view withoutOuterBlanks(std::string_view text);

// A data set's satellite name as the kit holds it: the value of line 1, cut
// to its first 30 characters. Empty when the line gives none.
inline constexpr std::size_t maxSatelliteNameLength = 30;
std::string satelliteNameOnLine(std::string_view firstLine);

// The key of a setting line "KEY: value" of the station file: all text in
// front of the first colon, as it stands (no blanks trimmed, letter case
// kept, since keys are compared exactly). Nothing for a line without a colon:
// a keyword line such as "VELKA".
std::optional<std::string_view> settingKey(std::string_view line);

// The low `bits` bits (1 to 16) of `value` rounded half to even, as a
// two's-complement register of that width holds it: the station file's rule
// for its whole-number settings (ANSCHLAG: 16 bits, RECHTS: 8 bits). A value
// beyond the register wraps as a whole number would.
std::uint32_t roundedLowBits(long double value, unsigned bits);

struct ParsedNumber {
    long double value = 0;
    // 0 for a valid number, else the 1-based position of the first character not used.
    int errorPos = 0;
    bool ok() const { return errorPos == 0; }
};

// Largest magnitude the reader accepts; beyond it a value is an error.
inline constexpr long double maxNumberMagnitude = 1.7e38L;

// A decimal number that must use up the whole text: leading blanks, an
// optional sign, digits with an optional point, an optional exponent.
ParsedNumber parseNumber(std::string_view text);

struct ParsedWhole {
    long long value = 0;
    int errorPos = 0;
    bool ok() const { return errorPos == 0; }
};

// A whole number (leading blanks, optional sign, digits, nothing after them)
// within minValue..maxValue; outside that range it is an error.
ParsedWhole parseWholeNumber(std::string_view text, long long minValue, long long maxValue);

}  // namespace common
