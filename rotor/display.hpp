// velka's screen as the loops see it: texts drawn at their places, and a copy
// of what stands where, so that the whole screen can be drawn again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/screen.hpp"
#include "rotor/screen_layout.hpp"

namespace rotor {

// Row 23 of the manual control.
inline constexpr std::string_view manualPromptText =
    "steuern mit Cursortasten - abbrechen mit ESCape";

struct Display {
    platform::TextScreen* screen = nullptr;
    // What stands on each of the 25 rows, 80 CP437 columns each.
    std::vector<std::string> rows =
        std::vector<std::string>(layout::screenRows, std::string(layout::screenColumns, ' '));
};

// Writes each text at its position.
void draw(Display& display, const std::vector<ScreenText>& texts);
// Blanks row `row` (columns 1 to 79).
void clearRow(Display& display, int row);
// Row 23: blanked, then `text` from `column`.
void showPrompt(Display& display, int column, std::string_view text);
// The manual control's prompt on row 23, as it has always been written.
void showManualPrompt(Display& display);

// True when a key is waiting or comes within `timeoutMs` milliseconds.
bool keyWithin(Display& display, int timeoutMs);

}  // namespace rotor
