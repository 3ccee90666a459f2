// Resource files written out byte by byte, as the format lays them down,
// so that tests need not trust the code they check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resbytes {

inline std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

// The 75-byte header: magic, the description zero-filled to 65 bytes, count.
inline std::string header(const std::string& description, std::uint16_t count) {
    std::string d = description;
    d.resize(65, '\0');
    return "PAKKRSRC" + d + le16(count);
}

// One entry: type (four bytes), number, size, data.
inline std::string entry(const std::string& type, std::uint32_t number, const std::string& data) {
    std::string t = type;
    t.resize(4, '\0');
    return t + le32(number) + le16(static_cast<std::uint16_t>(data.size())) + data;
}

struct Entry {
    std::string type;
    std::uint32_t number;
    std::string data;
};

inline std::string file(const std::string& description, const std::vector<Entry>& entries) {
    std::string bytes = header(description, static_cast<std::uint16_t>(entries.size()));
    for (const auto& e : entries) bytes += entry(e.type, e.number, e.data);
    return bytes;
}

// Data of `n` bytes that differ from their neighbours, to catch misplaced copies.
inline std::string pattern(std::size_t n, char seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(seed + static_cast<char>(i % 23)));
    return s;
}

}  // namespace resbytes
