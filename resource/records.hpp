// The data records of the five types the list command knows by name, and
// the few fields of each that it shows. To every other layer a resource's
// data is opaque bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "resource/resfile.hpp"

namespace resource {

// A "FONT" record begins with a head of 815 bytes; the list reads all of it
// and shows three fields.
inline constexpr std::string_view fontType = "FONT";
inline constexpr std::size_t fontHeadSize = 815;
inline constexpr std::size_t fontNameOffset = 0;        // the name, zero-terminated
inline constexpr std::size_t fontNumberOffset = 33;     // unsigned byte, shown behind '#'
inline constexpr std::size_t fontPointSizeOffset = 34;  // unsigned byte: the size in points

// The other four known types begin with 8 bytes the list passes over, then a
// block of a fixed size that holds a zero-terminated name.
inline constexpr std::size_t blockPrefixSize = 8;
struct NamedBlockLayout {
    std::string_view type;
    std::size_t blockSize;
    std::size_t nameOffset;  // within the block
};
inline constexpr NamedBlockLayout namedBlocks[] = {
    {"IFMT", 114, 50},
    {"GRAF", 119, 94},
    {"PDRV", 72, 45},
    {"SCAN", 148, 120},
};

// The text the list shows behind an entry of type `type` whose data, `size`
// bytes, begin at the current position of `data`. For a FONT: its name,
// point size and number as "NAME 12pt #3"; for the four block types: the
// block's name; for any other type: empty. "Error reading data" when the
// head or the block is not whole within the resource's own bytes or the file
// ends first: the next entry's bytes are never taken for this one's. A name
// runs to its zero byte, or to the end of what was read. The text is shown
// as stored: control characters included (the caller makes it printable).
std::string detailText(const ResourceType& type, std::uint16_t size, FileHandle data);

}  // namespace resource
