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

}  // namespace common
