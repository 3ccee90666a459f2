// The resource file: a 75-byte header, then `count` entries lying end to end,
// each a 10-byte entry header and its data. Little-endian, no padding.
//
// Every operation rereads the header and sees the file as it is now. Lookups
// answer from an index of the open file's entries that one walk builds; the
// layer's own appends keep it current, and any other change to the file made
// through this process's handles makes the next call walk the file again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/binfile.hpp"

namespace resource {

using platform::FileHandle;

inline constexpr std::size_t fileHeaderSize = 75;
inline constexpr std::size_t entryHeaderSize = 10;
inline constexpr std::size_t descriptionSize = 65;
inline constexpr std::uint32_t noNumber = 0xFFFFFFFF;
inline constexpr std::uint16_t maxResourceCount = 0xFFFF;
inline constexpr std::string_view resourceMagic = "PAKKRSRC";

using ResourceType = std::array<char, 4>;

struct ResourceFileHeader {
    std::array<char, 8> magic{};
    std::array<char, descriptionSize> description{};
    std::uint16_t count = 0;
};

struct ResourceEntryHeader {
    ResourceType type{};
    std::uint32_t number = 0;
    std::uint16_t size = 0;
};

// The description up to its zero byte, never beyond the field's 65 bytes.
std::string_view descriptionText(const ResourceFileHeader& header);

// Called for each entry with a copy of its header, the handle (positioned at
// the entry's first data byte) and the entry's index. Returns false to stop.
// It may change its copy, except `size`.
using ResourceVisitor = std::function<bool(ResourceEntryHeader&, FileHandle, std::uint16_t)>;

// The handle of the opened file if it begins with a whole header and the
// magic, else 0.
FileHandle openResourceFile(const std::string& path);
// Writes a new, empty resource file (replacing any file of that name). The
// description is cut to the field's width.
bool createResourceFile(const std::string& path, std::string_view description);
bool readResourceHeader(FileHandle handle, ResourceFileHeader& header);
bool forEachResource(FileHandle handle, const ResourceVisitor& visitor);
bool appendResource(FileHandle handle, const ResourceType& type, std::uint32_t number,
                    std::uint16_t size, const void* data);
// Removes the first entry of this type and number in place: the rest of the
// file moves up, the file keeps its length.
bool removeResource(FileHandle handle, const ResourceType& type, std::uint32_t number);
bool resourceExists(FileHandle handle, const ResourceType& type, std::uint32_t number);
// The smallest number no entry of this type uses, or 0xFFFFFFFF; keeps the
// file position.
std::uint32_t findFreeNumber(FileHandle handle, const ResourceType& type);

}  // namespace resource
