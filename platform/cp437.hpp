// Code page 437, the character set of every text the kit prints or stores.
//
// Source files are UTF-8; texts with umlauts are written readable there and
// turned into CP437 bytes at compile time with the _cp437 literal:
//     out.line("Höhe         = "_cp437);
// A character that CP437 lacks stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code points of CP437 bytes 0x80..0xFF.
inline constexpr std::array<char32_t, 128> cp437HighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Text as CP437 bytes, made at compile time; N bounds its length.
template <std::size_t N>
struct Cp437Text {
    std::array<char, N> bytes{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// A UTF-8 string literal usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char chars[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
    }
};

namespace detail {

// Raised during constant evaluation only: a compile error for text CP437 cannot hold.
inline void textNotInCodePage437() {}

template <std::size_t N>
consteval Cp437Text<N> utf8ToCp437(const char (&utf8)[N]) {
    Cp437Text<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {  // the literal's terminating zero is not part of the text
        auto byte = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        if (byte < 0x80) {
            cp = byte;
        } else if ((byte & 0xE0) == 0xC0) {
            cp = byte & 0x1F;
            extra = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            cp = byte & 0x0F;
            extra = 2;
        } else {
            textNotInCodePage437();
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += 1 + extra;
        if (cp < 0x80) {
            out.bytes[out.size++] = static_cast<char>(cp);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < cp437HighHalf.size(); ++k) {
            if (cp437HighHalf[k] == cp) {
                out.bytes[out.size++] = static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found)
            textNotInCodePage437();
    }
    return out;
}

template <Utf8Literal S>
struct Cp437Holder {
    static constexpr auto text = utf8ToCp437(S.chars);
};

}  // namespace detail

inline namespace literals {
template <Utf8Literal S>
consteval std::string_view operator""_cp437() {
    return detail::Cp437Holder<S>::text.view();
}
}  // namespace literals

// CP437 bytes to UTF-8, for a terminal that speaks UTF-8. Bytes below 0x80 are ASCII.
std::string cp437ToUtf8(std::string_view cp437);

// A text taken from a file or a file name, for a diagnostic line: control
// characters (0 to 31 and 127) show as "?", so that no byte of a file can
// break the line or steer the terminal.
std::string printable(std::string_view text);

}  // namespace platform
