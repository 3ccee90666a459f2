/*
 * Fits texts to a width and builds the direction labels, with the "meldet:" rows only for a rotor
 * that reports its position.
 */
#include "rotor/screen_layout.hpp"

namespace rotor {

std::string fittedTo(std::string text, std::size_t width) {
    // Counts bytes, which are columns in CP437: "abc" at width 5 gains two blanks, at 2 becomes
    // "ab".
    text.resize(width, ' ');
    return text;
}

std::vector<ScreenText> directionLabels(bool reportsPosition) {
    using namespace layout;
    std::vector<ScreenText> texts = {
        {labelColumn, azimuthRow, "Azimut.....:"},
        {labelColumn, elevationRow, "Elevation..:"},
        {rotorLabelColumn, azimuthRow, "Rotor :"},
    };
    if (reportsPosition)
        texts.push_back({rotorLabelColumn, azimuthReportRow, "meldet:"});
    texts.push_back({rotorLabelColumn, elevationRow, "Rotor :"});
    if (reportsPosition)
        texts.push_back({rotorLabelColumn, elevationReportRow, "meldet:"});
    return texts;
}

}  // namespace rotor
