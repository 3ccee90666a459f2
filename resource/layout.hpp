// The layout of a resource file on disk, every field named once.
//
// All numbers are little-endian; there is no alignment and no padding. The
// file begins with its header; directly behind it follow `count` entries end
// to end, each an entry header and then `size` bytes of data. Bytes behind
// the last entry the count names are no content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace resource {

// One field of a record on disk: where it begins and how many bytes it takes.
struct Field {
    std::size_t offset;
    std::size_t width;
    constexpr std::size_t end() const { return offset + width; }
};

// The file header, at offset 0.
inline constexpr Field headerMagic{0, 8};         // the eight ASCII bytes below, no terminator
inline constexpr Field headerDescription{8, 65};  // free text, zero-terminated, zero-filled
inline constexpr Field headerCount{73, 2};        // the number of resources, unsigned 16-bit
inline constexpr std::size_t fileHeaderSize = headerCount.end();  // 75 bytes
static_assert(headerMagic.end() == headerDescription.offset &&
              headerDescription.end() == headerCount.offset && fileHeaderSize == 75);

inline constexpr std::string_view resourceMagic = "PAKKRSRC";
static_assert(resourceMagic.size() == headerMagic.width);
// The description holds at most 64 characters and its zero byte.
inline constexpr std::size_t descriptionSize = headerDescription.width;

// The first entry header lies directly behind the file header.
inline constexpr std::size_t firstEntryOffset = fileHeaderSize;

// The entry header, at the start of each entry; the data follow it.
inline constexpr Field entryType{0, 4};    // four bytes, compared byte for byte, no terminator
inline constexpr Field entryNumber{4, 4};  // unsigned 32-bit
inline constexpr Field entrySize{8, 2};    // the data's length, unsigned 16-bit
inline constexpr std::size_t entryHeaderSize = entrySize.end();  // 10 bytes
static_assert(entryType.end() == entryNumber.offset && entryNumber.end() == entrySize.offset &&
              entryHeaderSize == 10);

// The number no entry ever carries; as an argument or a result it stands for
// "no number".
inline constexpr std::uint32_t noNumber = 0xFFFFFFFF;
// The most resources a file holds: what the 16-bit count can say.
inline constexpr std::uint16_t maxResourceCount = 0xFFFF;

}  // namespace resource
