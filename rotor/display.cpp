#include "rotor/display.hpp"

#include "platform/screen/keywait.hpp"

namespace rotor {

namespace {

// Keeps the copy of the screen: the text's columns on its row, cut at the
// right edge.
void remember(Display& display, const ScreenText& item) {
    if (item.row < 1 || item.row > layout::screenRows || item.column < 1)
        return;
    std::string& row = display.rows[static_cast<std::size_t>(item.row - 1)];
    const auto from = static_cast<std::size_t>(item.column - 1);
    for (std::size_t i = 0; i < item.text.size() && from + i < row.size(); ++i)
        row[from + i] = item.text[i];
}

}  // namespace

void draw(Display& display, const std::vector<ScreenText>& texts) {
    for (const auto& item : texts) {
        remember(display, item);
        display.screen->moveTo(item.column, item.row);
        display.screen->write(item.text);
    }
}

void clearRow(Display& display, int row) {
    draw(display, {{1, row, std::string(layout::clearWidth, ' ')}});
}

void showPrompt(Display& display, int column, std::string_view text) {
    clearRow(display, layout::promptRow);
    draw(display, {{column, layout::promptRow, std::string(text)}});
}

void showManualPrompt(Display& display) {
    draw(display, {{layout::manualPromptColumn, layout::promptRow, std::string(manualPromptText)}});
}

bool keyWithin(Display& display, int timeoutMs) {
    return platform::keyWithin(*display.screen, timeoutMs);
}

}  // namespace rotor
