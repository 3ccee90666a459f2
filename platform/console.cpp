#include "platform/console.hpp"

#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstring>

#include "platform/cp437.hpp"
#include "platform/fdio.hpp"

namespace platform {

ConsoleEncoding detectConsoleEncoding() {
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return ConsoleEncoding::Cp437;
    const char* codeset = ::nl_langinfo(CODESET);
    if (codeset != nullptr &&
        (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
        return ConsoleEncoding::Utf8;
    }
    return ConsoleEncoding::Cp437;
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

ConsoleOut::ConsoleOut(int fd) : ConsoleOut(fd, detectConsoleEncoding()) {}

ConsoleOut::ConsoleOut(int fd, ConsoleEncoding encoding) : fd_(fd), encoding_(encoding) {}

ConsoleOut::~ConsoleOut() {
    flush();
}

void ConsoleOut::write(std::string_view cp437) {
    if (encoding_ == ConsoleEncoding::Utf8) {
        buffer_ += cp437ToUtf8(cp437);
    } else {
        buffer_.append(cp437);
    }
    if (buffer_.size() >= 16384)
        flush();
}

void ConsoleOut::line(std::string_view cp437) {
    write(cp437);
    buffer_.push_back('\n');
}

bool ConsoleOut::flush() {
    if (!failed_ && writeAll(fd_, buffer_.data(), buffer_.size()).failed)
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

}  // namespace platform
