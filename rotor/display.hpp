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

// The screen needs a window of 80x25: in a smaller one (or on a terminal that
// cannot place its cursor) one line says so and nothing else is drawn; the
// loops go on, the rotor keeps following, and the whole screen comes back as
// soon as the window is large enough.
struct Display {
    platform::TextScreen* screen = nullptr;
    // What stands on each of the 25 rows, 80 CP437 columns each.
    std::vector<std::string> rows =
        std::vector<std::string>(layout::screenRows, std::string(layout::screenColumns, ' '));
    bool tooSmall = false;
    platform::ScreenSize sizeSaid;  // the size the line of a small window names
};

// The one line for a window that is too small (CP437).
std::string windowTooSmallText(const platform::ScreenSize& size, bool addressable);

// Looks at the window's size: a window that has become too small gets its
// line, one large enough again the whole screen.
void keepWindowRule(Display& display);
// Clears the terminal and draws the whole screen again (Ctrl-L).
void redraw(Display& display);

// Writes each text at its position.
void draw(Display& display, const std::vector<ScreenText>& texts);
// Blanks row `row` (columns 1 to 79).
void clearRow(Display& display, int row);
// Row 23: blanked, then `text` from `column`.
void showPrompt(Display& display, int column, std::string_view text);
// The manual control's prompt on row 23, as it has always been written.
void showManualPrompt(Display& display);

// True when a key is waiting or comes within `timeoutMs` milliseconds;
// meanwhile the window rule is kept.
bool keyWithin(Display& display, int timeoutMs);

}  // namespace rotor
