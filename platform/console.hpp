// Console output. Texts are CP437 bytes; they reach the terminal unchanged,
// or converted to UTF-8 when the locale (LC_ALL, LC_CTYPE, LANG) says UTF-8.
// Every write is checked.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class ConsoleEncoding { Cp437, Utf8 };

// Reads the locale from the environment (LC_CTYPE only; numbers keep the C
// locale). When that locale is not installed, its name decides: a name like
// en_US.UTF-8 still means a UTF-8 terminal.
ConsoleEncoding detectConsoleEncoding();

// A write to a pipe whose reader has gone then fails with EPIPE instead of
// ending the program, so the program's own write checks decide: a program
// that also writes diagnostics to standard error must not die of a closed
// stderr before its standard output is out.
void ignoreBrokenPipes();

class ConsoleOut {
  public:
    explicit ConsoleOut(int fd = 1);
    ConsoleOut(int fd, ConsoleEncoding encoding);
    ~ConsoleOut();
    ConsoleOut(const ConsoleOut&) = delete;
    ConsoleOut& operator=(const ConsoleOut&) = delete;

    void write(std::string_view cp437);
    // The text and "\n".
    void line(std::string_view cp437 = {});
    // Writes out what is buffered; false once any write has failed.
    bool flush();
    bool failed() const { return failed_; }
    ConsoleEncoding encoding() const { return encoding_; }

  private:
    int fd_;
    ConsoleEncoding encoding_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace platform
