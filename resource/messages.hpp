// The resource tool's messages are printf format strings, as the tool has
// always built them; these helpers put them on the console.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "resource/resfile.hpp"

namespace resource {

// Formats `format` with the arguments as printf does and writes the result,
// however long, to `out`. A format that printf refuses writes nothing.
__attribute__((format(printf, 2, 3))) void print(platform::ConsoleOut& out, const char* format,
                                                 ...);

// A type as a C string for "%4.4s": its four bytes up to the first zero,
// a control character shown as '?' as in every text taken from a file.
struct TypeText {
    char text[sizeof(ResourceType) + 1]{};
    explicit TypeText(const ResourceType& type) {
        std::memcpy(text, type.data(), type.size());
        std::string shown = platform::printable(text);
        std::memcpy(text, shown.data(), shown.size());
    }
};

// A 32-bit number as "%lu" and "%9.9lu" take it.
inline unsigned long wide(std::uint32_t n) {
    return n;
}

}  // namespace resource
