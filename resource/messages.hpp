// The resource tool's messages are printf format strings, as the tool has
// always built them; these helpers put them on the console.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/console.hpp"
#include "resource/resfile.hpp"

namespace resource {

// Formats `format` with the arguments as printf does and writes the result,
// however long, to `out`. A format that printf refuses writes nothing.
__attribute__((format(printf, 2, 3))) void print(platform::ConsoleOut& out, const char* format,
                                                 ...);

// A type as a C string for "%4.4s": its four bytes up to the first zero.
struct TypeText {
    char text[sizeof(ResourceType) + 1]{};
    explicit TypeText(const ResourceType& type) { std::memcpy(text, type.data(), type.size()); }
};

// A 32-bit number as "%lu" and "%9.9lu" take it.
inline unsigned long wide(std::uint32_t n) {
    return n;
}

}  // namespace resource
