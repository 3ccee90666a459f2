/*
 * Fits text to the fixed screen: padding or cutting a row, shortening the middle of the status
 * row, wrapping at blanks and listing the direction labels. Widths are counted in bytes, which
 * works because CP437 uses one byte per column.
 */
#include "rotor/screen_layout.hpp"

namespace rotor {

std::string fittedTo(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string statusRowText(const std::string& head, const std::string& reason,
                          const std::string& tail) {
    const std::size_t fixed = head.size() + tail.size();
    // With head and tail at 28 together, 50 columns remain, so a reason of 60 becomes 47
    // characters and three dots. The floor of 3 keeps room - 3 from wrapping below zero.
    const std::size_t room = layout::rowWidth > fixed + 3 ? layout::rowWidth - fixed : 3;
    return head + (reason.size() > room ? reason.substr(0, room - 3) + "..." : reason) + tail;
}

std::vector<std::string> wrappedAtBlanks(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    if (width == 0)
        width = 1;
    while (!text.empty()) {
        std::size_t take = text.size();
        if (take > width) {
            // The search includes index width, so a word ending exactly at the edge stays whole:
            // "ab cd" at width 2 gives "ab" and "cd".
            const std::size_t blank = text.rfind(' ', width);
            take = blank == std::string_view::npos || blank == 0 ? width : blank;
        }
        lines.emplace_back(text.substr(0, take));
        text.remove_prefix(take);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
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
