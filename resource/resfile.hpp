// The resource file layer: the operations on an open resource file that the
// four commands are built from. The layout is in resource/layout.hpp.
//
// An open resource file is a ResourceFile: it owns its handle and what one
// walk of its directory found (the index), built when a lookup or an append
// first needs it. It is the one writer of its file while it is open: its own
// appends keep the index current, and a removal or a failed write lets the
// next call walk the file again. Walks and header reads always read the
// file. The layer prints nothing: each operation gives its success or
// failure and the caller decides what to say.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/binfile.hpp"
#include "resource/layout.hpp"

namespace resource {

using platform::FileHandle;

// A type as stored: four bytes, no terminator; all zero means none.
using ResourceType = std::array<char, entryType.width>;

// The file header as a record, every byte of it (headerMagic ... headerCount).
struct ResourceFileHeader {
    std::array<char, headerMagic.width> magic{};
    std::array<char, descriptionSize> description{};
    std::uint16_t count = 0;

    bool operator==(const ResourceFileHeader&) const = default;
};

// An entry header as a record (entryType, entryNumber, entrySize).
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

// An open resource file, owned: it closes its handle when it goes, and keeps
// the index of its entries for as long as it is open.
class ResourceFile {
  public:
    // No file.
    ResourceFile();
    // Takes over `file`, which must already hold a resource file (its header
    // is not checked): see openResourceFile and startResourceFile.
    explicit ResourceFile(platform::OwnedFile file);
    ResourceFile(ResourceFile&&) noexcept;
    ResourceFile& operator=(ResourceFile&&) noexcept;
    ~ResourceFile();

    explicit operator bool() const { return bool(file_); }
    // The handle, for reading an entry's data; 0 when there is no file.
    FileHandle handle() const { return file_.get(); }
    // Closes the file now; fileClose's result (0 when there was none), so
    // that a late write error of a written file is seen.
    int close();

    // Reads the header from offset 0 into `header`; false when it cannot all
    // be read. The magic is not checked again.
    bool readResourceHeader(ResourceFileHeader& header) const;
    // Calls `visitor` for the `count` entries in file order. True when every
    // entry was visited and every call returned true; false at an entry
    // header cut short by the end of the file, or when the visitor stopped.
    bool forEachResource(const ResourceVisitor& visitor) const;
    // Writes an entry of this type, number and `size` bytes of `data` behind
    // the last valid entry, then the header with the count one higher. True
    // when all of it was written. False, with the content as it was, for
    // number 0xFFFFFFFF, a full file (65535 resources) or a directory cut
    // short.
    bool appendResource(const ResourceType& type, std::uint32_t number, std::uint16_t size,
                        const void* data);
    // Removes the first entry of this type and number in place: the rest of
    // the file moves up, the file keeps its length. True when it was found
    // and the header with the count one lower was written.
    bool removeResource(const ResourceType& type, std::uint32_t number);
    // True when an entry of this type and number is among the valid entries.
    bool resourceExists(const ResourceType& type, std::uint32_t number);
    // The smallest number no entry of this type uses, or 0xFFFFFFFF; keeps
    // the file position.
    std::uint32_t findFreeNumber(const ResourceType& type);

  private:
    struct Index;
    // The index of the file as it is now, walked when there is none.
    Index& index();

    platform::OwnedFile file_;
    std::unique_ptr<Index> index_;
};

// Opens the file `path` for reading and writing. Gives it if it begins with
// a whole header and the magic; else none (a missing or read-only file, one
// shorter than the header, one with another magic: the caller cannot tell
// these apart).
ResourceFile openResourceFile(const std::string& path);
// Writes a new, empty resource file `path` with the description (cut to the
// field's 65 bytes; 64 characters leave room for its zero byte), replacing
// any file of that name. Gives true when the new file is whole in its place;
// on false a file of that name is as it was.
bool createResourceFile(const std::string& path, std::string_view description);
// Writes the header of a new, empty resource file with the description (cut
// as by createResourceFile) at offset 0 of the open file `file`, for a file
// that the caller puts in its place itself. Gives it as a resource file, or
// none (the file closed) when the header could not all be written.
ResourceFile startResourceFile(platform::OwnedFile file, std::string_view description);

}  // namespace resource
