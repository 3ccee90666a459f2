// Where a program tells what it assumed: one German line per call, CP437,
// meant for standard error. Standard output never carries these lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"

namespace common {

// Takes one line without its line end. An empty sink (the default everywhere)
// says nothing, so a caller that passes none gets no output at all.
using Diagnostics = std::function<void(std::string_view line)>;

// A text taken from a file or a file name, for a diagnostic line (control
// characters as "?"): the platform's one.
using platform::printable;

// A text for a diagnostic line, between double quotes, made printable.
inline std::string quoted(std::string_view text) {
    return "\"" + printable(text) + "\"";
}

// The same for a text that may be a whole line of junk: cut to its first 40
// characters, with "..." behind the quotes where it was longer.
inline std::string quotedShort(std::string_view text) {
    constexpr std::size_t shown = 40;
    const std::string q = quoted(text.substr(0, shown));
    return text.size() > shown ? q + "..." : q;
}

}  // namespace common
