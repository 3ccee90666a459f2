// The text screen and keyboard on a terminal.
//
// Outside full-screen mode the program writes lines to standard output as
// usual (platform/terminal.hpp has the operations for around the full
// screen). TextScreen is the full screen: cursor positions counted from 1,
// keys as DOS delivered them (an extended key as 0 followed by its code:
// 72 up, 75 left, 77 right, 80 down), Esc as 27 after a short escape delay
// unless ESCDELAY is set. The terminal is restored on every way out, SIGINT,
// SIGTERM and SIGHUP included.
#pragma once

#include <string_view>

namespace platform {

// Standard input and standard output are both a terminal, and the
// terminal's type (TERM) is known, so that the full screen can be used.
bool terminalUsable();

// The terminal's size in columns and rows.
struct ScreenSize {
    int columns = 0;
    int rows = 0;
};

class TextScreen {
  public:
    TextScreen() = default;
    ~TextScreen();
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // Enters full-screen mode on the terminal; false when there is none.
    bool start();
    // Leaves full-screen mode; the terminal is as it was before start().
    void stop();
    bool active() const { return active_; }

    void clear();
    // Column and row counted from 1.
    void moveTo(int column, int row);
    // CP437 text at the cursor.
    void write(std::string_view cp437);
    // The cursor to the start of the next row.
    void endLine();
    // Brings what was written onto the terminal; reading a key does it too.
    void refresh();

    // The window's size as it is now (it follows a resize once a key has
    // been looked for since); 0 x 0 outside full-screen mode.
    ScreenSize size() const;
    // False for a terminal that cannot move its cursor to a position
    // (TERM=dumb): nothing drawn at a position would stand where it belongs.
    bool cursorAddressable() const;

    // True when a key is waiting. A NUL byte is passed over.
    bool keyPressed();
    // The next key: its character code, or 0 and then, on the next call, the
    // code of an extended key; a NUL byte from the terminal is no key. When the terminal's input is
    // gone it returns Esc, so that nothing waits forever.
    int readKey();

  private:
    void* screen_ = nullptr;  // the curses SCREEN, kept out of this header
    bool active_ = false;
    bool utf8_ = false;
    int pendingCode_ = -1;
};

}  // namespace platform
