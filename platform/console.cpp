#include "platform/console.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>

#include "platform/cp437.hpp"

namespace platform {

ConsoleEncoding detectConsoleEncoding() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) return ConsoleEncoding::Cp437;
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset != nullptr &&
        (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
        return ConsoleEncoding::Utf8;
    }
    return ConsoleEncoding::Cp437;
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

ConsoleOut::ConsoleOut(int fd) : ConsoleOut(fd, detectConsoleEncoding()) {}

ConsoleOut::ConsoleOut(int fd, ConsoleEncoding encoding) : fd_(fd), encoding_(encoding) {}

ConsoleOut::~ConsoleOut() { flush(); }

void ConsoleOut::write(std::string_view cp437) {
    if (encoding_ == ConsoleEncoding::Utf8) {
        buffer_ += cp437ToUtf8(cp437);
    } else {
        buffer_.append(cp437);
    }
    if (buffer_.size() >= 16384) flush();
}

void ConsoleOut::line(std::string_view cp437) {
    write(cp437);
    buffer_.push_back('\n');
}

bool ConsoleOut::flush() {
    const char* data = buffer_.data();
    std::size_t left = failed_ ? 0 : buffer_.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return !failed_;
}

}  // namespace platform
