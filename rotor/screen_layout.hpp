// Where velka's texts stand on the 80x25 screen, named once: every screen
// of the rotor utility places its texts by these rows and columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rotor {

// A text at a screen position (column and row counted from 1).
struct ScreenText {
    int column = 1;
    int row = 1;
    std::string text;  // CP437
    bool operator==(const ScreenText&) const = default;
};

// `text` padded with blanks, or cut, to exactly `width` columns.
std::string fittedTo(std::string text, std::size_t width);

// The status row: `head`, `reason` and `tail` (CP437), the reason cut and
// ended with "..." where the three would not fit in layout::rowWidth.
std::string statusRowText(const std::string& head, const std::string& reason,
                          const std::string& tail);

// `text` (CP437, one column a byte) in lines of at most `width` columns,
// broken at the last blank that fits, the blank itself dropped; a word
// longer than a line is broken where the line ends.
std::vector<std::string> wrappedAtBlanks(std::string_view text, std::size_t width);

namespace layout {

// The window the screen needs, columns and rows.
inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;

// Rows.
inline constexpr int bannerRow = 1;
inline constexpr int titleRow = 3;  // what is calibrated: the interface, or the Hamlib rotor
inline constexpr int portRow = 4;   // a Hamlib rotor's port
inline constexpr int stopRow = 6;   // the stop angle, the port
inline constexpr int rightStopRow = 8;
inline constexpr int leftStopRow = 9;
inline constexpr int upStopRow = 10;
inline constexpr int downStopRow = 11;
inline constexpr int azimuthRangeRow = 8;       // a Hamlib rotor's travel
inline constexpr int elevationRangeRow = 9;     //
inline constexpr int satelliteWarningRow = 12;  // the follow mode: stale elements
inline constexpr int satelliteRow = 13;         // the satellite's name
inline constexpr int satellitePositionRow = 14;
inline constexpr int satelliteStateRow = 15;  // up, turning round, or the next rise
inline constexpr int planRow = 16;            // the pass's plan
inline constexpr int azimuthRow = 17;
inline constexpr int azimuthReportRow = 18;  // what a reporting rotor says
inline constexpr int elevationRow = 19;
inline constexpr int elevationReportRow = 20;
inline constexpr int statusRow = 21;
inline constexpr int dopplerRow = 22;  // the follow mode's radio: range rate and Doppler shift
inline constexpr int promptRow = 23;
inline constexpr int frequencyRow = 24;   // the radio's frequencies, corrected
inline constexpr int offsetKeysRow = 25;  // the keys that move the uplink's offset

// Columns.
inline constexpr int textColumn = 2;  // rows 13 to 15 and the status row
inline constexpr int stopNoteColumn = 25;
inline constexpr int lptColumn = 35;
inline constexpr int addressColumn = 52;
inline constexpr int labelColumn = 24;
inline constexpr int commandColumn = 37;
inline constexpr int rotorLabelColumn = 44;
inline constexpr int rotorColumn = 52;
inline constexpr int manualPromptColumn = 20;
inline constexpr int followPromptColumn = 7;

// Widths.
inline constexpr std::size_t rowWidth = 78;  // from textColumn to the end of the row
inline constexpr std::size_t clearWidth = 79;
inline constexpr std::size_t degreeFieldWidth = 8;  // "-180.0" and blanks, up to column 59

}  // namespace layout

// The rows 17 to 20 that every screen labels.
std::vector<ScreenText> directionLabels(bool reportsPosition);

}  // namespace rotor
