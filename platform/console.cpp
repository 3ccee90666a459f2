#include "platform/console.hpp"

#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/fdio.hpp"

namespace platform {

namespace {

// The locale name that decides the character type, in the order setlocale
// looks: LC_ALL, LC_CTYPE, LANG, the first that is set and not empty.
const char* characterLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}

// True when a locale name (language_TERRITORY.codeset@modifier) names UTF-8
// as its codeset, in any of the spellings in use (UTF-8, utf8, UTF8).
bool namesUtf8(std::string_view name) {
    auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::string_view codeset = name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string folded;
    for (char c : codeset) {
        if (c != '-' && c != '_')
            folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded == "utf8";
}

}  // namespace

ConsoleEncoding detectConsoleEncoding() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        // A locale that is not installed still says what the terminal speaks.
        const char* name = characterLocaleName();
        return name != nullptr && namesUtf8(name) ? ConsoleEncoding::Utf8 : ConsoleEncoding::Cp437;
    }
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
