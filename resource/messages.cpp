/*
 * Formats printf-style text on the stack and takes a heap string only for long results.
 */
#include "resource/messages.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace resource {

void print(platform::ConsoleOut& out, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`, so the second pass needs its own copy.
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    // `length` leaves out the zero byte: 511 still fits, 512 does not.
    if (static_cast<std::size_t>(length) < sizeof small) {
        out.write(std::string_view(small, static_cast<std::size_t>(length)));
    } else {
        std::string big(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        big.pop_back();
        out.write(big);
    }
    va_end(again);
}

}  // namespace resource
