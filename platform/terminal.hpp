// The console outside the full screen, for the two kinds of program that
// use it; the names say which kind an operation serves.
//
// The line console (lagekor): everything goes through a ConsoleOut, in
// order with the program's text; answers are read line by line; a run with
// standard input from a pipe and standard output to a file works the same
// and never waits for a key that cannot come.
//
// Around the full screen (velka): before TextScreen starts and after it has
// stopped, the terminal is cleared straight on standard output with the
// sequence its terminfo description (TERM) gives, and a key wait leaves
// Ctrl-C a signal that ends the program with the terminal restored.
//
// Declared here, defined in platform_screen: the operations marked so read
// the terminfo description, which ncurses provides; only a program that
// links platform_screen can call them.
#pragma once

#include <optional>
#include <string>

#include "platform/console.hpp"

namespace platform {

// True when `fd` is a terminal.
bool isTerminal(int fd);

// True when standard input and standard output are both a terminal.
bool standardStreamsAreTerminal();

// --- The line console -----------------------------------------------------

// Clears the screen and homes the cursor ("ESC [H ESC [2J" through `out`),
// but only when `fd` (the one `out` writes to) is a terminal: a pipe or a
// file gets no escape bytes.
void clearLineConsole(ConsoleOut& out, int fd = 1);

// Flushes `out`, then, when `fd` is a terminal, waits for one key in raw mode
// without echo (Ctrl-C and Ctrl-S are keys like any other) and drops
// the rest of its sequence (what arrives within 30 ms of the last byte).
// Returns at once when `fd` is no terminal or the terminal has gone. A
// SIGTERM or SIGHUP during the wait ends the program with the terminal
// restored.
void waitForKeyOnLineConsole(ConsoleOut& out, int fd = 0);

// Reads answers as a DOS program read them: the first word of a line, blanks
// and line ends before it skipped, the rest of its line dropped. `out` is
// flushed before every read, so the prompt is visible.
class LineInput {
  public:
    explicit LineInput(ConsoleOut& out, int fd = 0);

    // The next word; empty optional once the input has ended (or fails)
    // before a word began.
    std::optional<std::string> readWord();
    // True once the input has ended or failed.
    bool ended() const { return ended_; }

  private:
    int readByte();  // -1 at the end of the input

    ConsoleOut& out_;
    int fd_;
    bool ended_ = false;
};

// --- Around the full screen -----------------------------------------------

// Clears the terminal on standard output with its terminfo "clear" sequence;
// nothing when standard output is no terminal or TERM is unknown.
// Defined in platform_screen.
void clearTerminalAroundFullScreen();

// On a terminal: waits for one key press without echo and discards the rest
// of its sequence (what arrives within 30 ms of the last byte). Ctrl-C stays
// a signal; the terminal is restored before the program ends of it, and of
// SIGTERM and SIGHUP. When standard input is no terminal nothing can be
// pressed, so it returns at once. The caller flushes its output first.
void waitForKeyAroundFullScreen();

}  // namespace platform
