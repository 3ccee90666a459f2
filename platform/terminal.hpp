// The line-oriented console input of the attitude transformer: answers read
// word by word from standard input, on a terminal or from a pipe, and a
// wait for one key that never blocks when no key can come.
#pragma once

#include <optional>
#include <string>

#include "platform/console.hpp"

namespace platform {

bool isTerminal(int fd);

// Clears the screen and homes the cursor, but only when `fd` (the one `out`
// writes to) is a terminal: a pipe or a file gets no escape bytes.
void clearScreen(ConsoleOut& out, int fd = 1);

// Reads answers as a DOS program read them: the first word of a line, blanks
// and line ends before it skipped, the rest of its line dropped. Standard
// output is flushed before every read, so the prompt is visible.
class LineInput {
public:
    explicit LineInput(ConsoleOut& out, int fd = 0);

    // The next word; empty optional once the input has ended (or fails)
    // before a word began.
    std::optional<std::string> readWord();
    bool ended() const { return ended_; }

private:
    int readByte();  // -1 at the end of the input

    ConsoleOut& out_;
    int fd_;
    bool ended_ = false;
};

// Waits for one key when `fd` is a terminal (raw mode, no echo), then drops
// whatever else is waiting, such as the rest of an escape sequence. Returns
// at once when `fd` is no terminal or the terminal has gone.
void waitForKey(ConsoleOut& out, int fd = 0);

}  // namespace platform
