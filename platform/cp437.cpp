/*
 * Turns CP437 bytes into UTF-8 through the table in the header, and masks control characters for
 * diagnostics.
 */
#include "platform/cp437.hpp"

namespace platform {

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 4);
    for (char c : cp437) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
            continue;
        }
        char32_t cp = cp437HighHalf[byte - 0x80];
        // Byte 0x81 is U+00FC and becomes C3 BC; byte 0xB0 is U+2591 and needs three bytes, E2 96
        // 91.
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and umlauts
        // would turn into "?".
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    }
    return shown;
}

}  // namespace platform
