/*
 * Draws texts on the terminal and keeps a copy of them in `rows`, from which the whole screen can
 * be drawn again. The row and prompt calls end in draw, which updates the copy first and the
 * terminal only while `tooSmall` is unset. keyWithin waits in short slices and after each calls
 * keepWindowRule, which switches between the small window's message and the full screen.
 * `display.screen` is dereferenced without a check, so it must be set beforehand.
 */
#include "rotor/display.hpp"

#include <chrono>

#include "platform/screen/keywait.hpp"

namespace rotor {

namespace {

// Keeps the copy of the screen: the text's columns on its row, cut at the
// right edge.
void remember(Display& display, const ScreenText& item) {
    // Rows and columns count from 1; a 0 would turn into a huge index in the casts below.
    if (item.row < 1 || item.row > layout::screenRows || item.column < 1)
        return;
    std::string& row = display.rows[static_cast<std::size_t>(item.row - 1)];
    const auto from = static_cast<std::size_t>(item.column - 1);
    // In a row of 80, three characters at column 79 start at index 78: two are kept, the third is
    // dropped.
    for (std::size_t i = 0; i < item.text.size() && from + i < row.size(); ++i)
        row[from + i] = item.text[i];
}

bool fits(const platform::ScreenSize& size) {
    return size.columns >= layout::screenColumns && size.rows >= layout::screenRows;
}

// How often the window's size is looked at while a key is awaited, ms.
constexpr int windowCheckMs = 200;

// The line, broken at blanks where the window is narrower, so that it is
// read whole in any window that has room for it.
void sayTooSmall(Display& display, const platform::ScreenSize& size) {
    platform::TextScreen& screen = *display.screen;
    const std::string text = windowTooSmallText(size, screen.cursorAddressable());
    // At least 1, so that a window reporting no columns still gives a width to wrap at.
    const auto width = static_cast<std::size_t>(size.columns > 0 ? size.columns : 1);
    const int rows = size.rows > 0 ? size.rows : 1;
    screen.clear();
    int row = 1;
    for (const std::string& line : wrappedAtBlanks(text, width)) {
        if (row > rows)
            break;
        screen.moveTo(1, row++);
        screen.write(line);
    }
    screen.refresh();
    display.sizeSaid = size;
}

}  // namespace

std::string windowTooSmallText(const platform::ScreenSize& size, bool addressable) {
    const std::string wanted = "VELKA braucht ein Fenster von " +
                               std::to_string(layout::screenColumns) + "x" +
                               std::to_string(layout::screenRows) + " Zeichen";
    if (!addressable)
        return wanted + " und Cursorsteuerung.";
    return wanted + ", dieses hat " + std::to_string(size.columns) + "x" +
           std::to_string(size.rows) + ".";
}

void keepWindowRule(Display& display) {
    const platform::ScreenSize size = display.screen->size();
    const bool small = !fits(size) || !display.screen->cursorAddressable();
    // Said again only when the window turns small or its size differs from `sizeSaid`; otherwise
    // each check during a wait would clear and rewrite the terminal.
    if (small && (!display.tooSmall || size.columns != display.sizeSaid.columns ||
                  size.rows != display.sizeSaid.rows)) {
        display.tooSmall = true;
        sayTooSmall(display, size);
    } else if (!small && display.tooSmall) {
        // Reset before redraw, which would otherwise write the small window's message again.
        display.tooSmall = false;
        redraw(display);
    }
}

void redraw(Display& display) {
    platform::TextScreen& screen = *display.screen;
    if (display.tooSmall) {
        sayTooSmall(display, screen.size());
        return;
    }
    screen.clear();
    for (std::size_t i = 0; i < display.rows.size(); ++i) {
        std::string_view text = display.rows[i];
        // The screen has just been cleared, so trailing blanks need no writing and a blank row is
        // skipped.
        const auto end = text.find_last_not_of(' ');
        if (end == std::string_view::npos)
            continue;
        screen.moveTo(1, static_cast<int>(i) + 1);
        screen.write(text.substr(0, end + 1));
    }
    screen.refresh();
}

void draw(Display& display, const std::vector<ScreenText>& texts) {
    for (const auto& item : texts) {
        // Done even while nothing is drawn, so that redraw can show the texts of the meantime once
        // the window is large enough.
        remember(display, item);
        if (display.tooSmall)
            continue;
        display.screen->moveTo(item.column, item.row);
        display.screen->write(item.text);
    }
}

// Goes through draw so that the copy is blanked too; otherwise redraw would bring the old text
// back.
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // A wait of 450 ms takes slices of about 200, 200 and 50 ms. Time already run out gives 0,
        // so a timeout of 0 still looks for a key once.
        const int slice =
            static_cast<int>(left < windowCheckMs ? (left > 0 ? left : 0) : windowCheckMs);
        const bool key = platform::keyWithin(*display.screen, slice);
        // The look for a key has let the screen take in a resize.
        keepWindowRule(display);
        if (key)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

}  // namespace rotor
