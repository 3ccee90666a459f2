#include "resource/resfile.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace resource {

using platform::badFilePosition;
using platform::fileRead;
using platform::fileSeek;
using platform::fileTell;
using platform::fileWrite;
using platform::SeekOrigin;

namespace {

using HeaderBytes = std::array<unsigned char, fileHeaderSize>;

std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

ResourceFileHeader parseHeader(const HeaderBytes& bytes) {
    ResourceFileHeader header;
    std::memcpy(header.magic.data(), bytes.data(), 8);
    std::memcpy(header.description.data(), bytes.data() + 8, descriptionSize);
    header.count = get16(bytes.data() + 73);
    return header;
}

bool readHeaderBytes(FileHandle handle, HeaderBytes& bytes) {
    if (fileSeek(handle, 0, SeekOrigin::start) != 0)
        return false;
    return fileRead(handle, bytes.data(), fileHeaderSize) == fileHeaderSize;
}

// Reads the entry header at the current position.
bool readEntryHeader(FileHandle handle, ResourceEntryHeader& entry) {
    unsigned char bytes[entryHeaderSize];
    if (fileRead(handle, bytes, entryHeaderSize) != entryHeaderSize)
        return false;
    std::memcpy(entry.type.data(), bytes, 4);
    entry.number = get32(bytes + 4);
    entry.size = get16(bytes + 8);
    return true;
}

std::uint32_t typeKey(const ResourceType& type) {
    return get32(reinterpret_cast<const unsigned char*>(type.data()));
}

// The numbers one type uses, with the smallest free one kept ready: it only
// moves up while entries are added, so a run of appends costs linear time.
struct TypeNumbers {
    std::unordered_map<std::uint32_t, std::uint32_t> uses;
    std::uint32_t lowestFree = 0;

    void add(std::uint32_t number) {
        ++uses[number];
        while (lowestFree != noNumber && uses.count(lowestFree) != 0) ++lowestFree;
    }
};

// What one walk of the directory found, valid while the file's version and
// header bytes are those it was built from.
struct ResourceIndex {
    std::uint64_t version = 0;
    HeaderBytes header{};
    bool complete = false;  // all `count` entry headers could be read
    std::uint32_t end = 0;  // behind the last valid entry, when complete
    std::unordered_map<std::uint32_t, TypeNumbers> types;

    bool holds(const ResourceType& type, std::uint32_t number) const {
        auto it = types.find(typeKey(type));
        return it != types.end() && it->second.uses.count(number) != 0;
    }
};

std::unordered_map<FileHandle, std::unique_ptr<ResourceIndex>>& indexes() {
    static std::unordered_map<FileHandle, std::unique_ptr<ResourceIndex>> all;
    return all;
}

// Walks the entries as the header counts them, up to the first one that
// cannot be read in full.
void buildIndex(FileHandle handle, ResourceIndex& index) {
    index.types.clear();
    index.complete = false;
    std::uint16_t count = get16(index.header.data() + 73);
    std::uint64_t position = fileHeaderSize;
    for (std::uint16_t i = 0; i < count; ++i) {
        ResourceEntryHeader entry;
        if (fileSeek(handle, static_cast<std::uint32_t>(position), SeekOrigin::start) != position ||
            !readEntryHeader(handle, entry)) {
            return;
        }
        index.types[typeKey(entry.type)].add(entry.number);
        position += entryHeaderSize + entry.size;
        if (position >= badFilePosition)
            return;
    }
    index.complete = true;
    index.end = static_cast<std::uint32_t>(position);
}

// The index of the file as it is now; `header` has just been read from it.
ResourceIndex& currentIndex(FileHandle handle, const HeaderBytes& header) {
    auto& all = indexes();
    auto& slot = all[handle];
    std::uint64_t version = platform::fileVersion(handle);
    if (slot && slot->version == version && slot->header == header)
        return *slot;
    // Indexes of handles closed since are of no further use.
    for (auto it = all.begin(); it != all.end();) {
        if (it->first != handle && platform::fileVersion(it->first) == 0) {
            it = all.erase(it);
        } else {
            ++it;
        }
    }
    auto& fresh = all[handle];
    if (!fresh)
        fresh = std::make_unique<ResourceIndex>();
    fresh->header = header;
    buildIndex(handle, *fresh);
    fresh->version = version;
    return *fresh;
}

}  // namespace

std::string_view descriptionText(const ResourceFileHeader& header) {
    const char* text = header.description.data();
    const void* zero = std::memchr(text, 0, descriptionSize);
    std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : descriptionSize;
    return {text, length};
}

FileHandle openResourceFile(const std::string& path) {
    FileHandle handle = platform::fileOpen(path);
    if (handle == platform::noFileHandle)
        return handle;
    HeaderBytes bytes;
    if (fileRead(handle, bytes.data(), fileHeaderSize) != fileHeaderSize ||
        std::memcmp(bytes.data(), resourceMagic.data(), resourceMagic.size()) != 0) {
        platform::fileClose(handle);
        return platform::noFileHandle;
    }
    return handle;
}

bool createResourceFile(const std::string& path, std::string_view description) {
    // A file that could not be created in place (read-only, no regular file) is
    // not replaced either.
    if (platform::fileExists(path)) {
        FileHandle existing = platform::fileOpen(path);
        if (existing == platform::noFileHandle)
            return false;
        platform::fileClose(existing);
    }
    // The new file is written beside the old one and takes its place only when
    // whole: a failed write must not leave an empty or cut file under the name.
    HeaderBytes bytes{};
    std::memcpy(bytes.data(), resourceMagic.data(), resourceMagic.size());
    std::size_t length = std::min(description.size(), descriptionSize);
    std::memcpy(bytes.data() + 8, description.data(), length);
    std::string temp;
    for (unsigned i = 0; temp.empty() || platform::fileExists(temp); ++i)
        temp = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(i);
    FileHandle handle = platform::fileCreate(temp);
    if (handle == platform::noFileHandle) {
        // A directory that takes no new file (no write right, the name too
        // long for a temporary one) still lets an existing, writable file be
        // written in place, the way DOS created over it.
        if (!platform::fileExists(path))
            return false;
        handle = platform::fileCreate(path);
        if (handle == platform::noFileHandle)
            return false;
        bool written = fileWrite(handle, bytes.data(), fileHeaderSize) == fileHeaderSize;
        return platform::fileClose(handle) == 0 && written;
    }
    bool written = fileWrite(handle, bytes.data(), fileHeaderSize) == fileHeaderSize;
    bool closed = platform::fileClose(handle) == 0;
    bool placed = written && closed &&
                  (!platform::fileExists(path) || platform::fileCopyMode(path, temp)) &&
                  platform::fileRename(temp, path);
    if (!placed)
        platform::fileErase(temp);
    return placed;
}

bool readResourceHeader(FileHandle handle, ResourceFileHeader& header) {
    HeaderBytes bytes;
    if (!readHeaderBytes(handle, bytes))
        return false;
    header = parseHeader(bytes);
    return true;
}

bool forEachResource(FileHandle handle, const ResourceVisitor& visitor) {
    ResourceFileHeader header;
    if (!readResourceHeader(handle, header))
        return false;
    for (std::uint16_t i = 0; i < header.count; ++i) {
        ResourceEntryHeader entry;
        if (!readEntryHeader(handle, entry))
            return false;
        std::uint32_t dataStart = fileTell(handle);
        if (dataStart == badFilePosition)
            return false;
        std::uint16_t size = entry.size;
        if (!visitor(entry, handle, i))
            return false;
        std::uint64_t next = static_cast<std::uint64_t>(dataStart) + size;
        if (next >= badFilePosition ||
            fileSeek(handle, static_cast<std::uint32_t>(next), SeekOrigin::start) != next) {
            return false;
        }
    }
    return true;
}

bool appendResource(FileHandle handle, const ResourceType& type, std::uint32_t number,
                    std::uint16_t size, const void* data) {
    HeaderBytes header;
    if (!readHeaderBytes(handle, header))
        return false;
    if (number == noNumber)
        return false;
    std::uint16_t count = get16(header.data() + 73);
    if (count == maxResourceCount)
        return false;  // the count must never wrap to 0

    ResourceIndex& index = currentIndex(handle, header);
    if (!index.complete)
        return false;
    std::uint64_t newEnd = static_cast<std::uint64_t>(index.end) + entryHeaderSize + size;
    if (newEnd >= badFilePosition)
        return false;
    if (fileSeek(handle, index.end, SeekOrigin::start) != index.end)
        return false;

    unsigned char entry[entryHeaderSize];
    std::memcpy(entry, type.data(), 4);
    put32(entry + 4, number);
    put16(entry + 8, size);
    if (fileWrite(handle, entry, entryHeaderSize) != entryHeaderSize)
        return false;
    if (size > 0 && fileWrite(handle, data, size) != size)
        return false;

    // The header goes last, so a failure before leaves the old content valid.
    put16(header.data() + 73, static_cast<std::uint16_t>(count + 1));
    if (fileSeek(handle, 0, SeekOrigin::start) != 0)
        return false;
    if (fileWrite(handle, header.data(), fileHeaderSize) != fileHeaderSize)
        return false;

    index.header = header;
    index.types[typeKey(type)].add(number);
    index.end = static_cast<std::uint32_t>(newEnd);
    index.version = platform::fileVersion(handle);
    return true;
}

bool removeResource(FileHandle handle, const ResourceType& type, std::uint32_t number) {
    HeaderBytes header;
    if (!readHeaderBytes(handle, header))
        return false;
    std::uint16_t count = get16(header.data() + 73);
    ResourceEntryHeader entry;
    bool found = false;
    for (std::uint16_t i = 0; i < count && !found; ++i) {
        if (!readEntryHeader(handle, entry))
            return false;
        if (entry.type == type && entry.number == number) {
            found = true;
        } else if (fileSeek(handle, entry.size, SeekOrigin::current) == badFilePosition) {
            return false;
        }
    }
    if (!found)
        return false;

    std::uint32_t length = entryHeaderSize + static_cast<std::uint32_t>(entry.size);
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint32_t dataStart = fileTell(handle);
    if (dataStart == badFilePosition)
        return false;
    std::uint64_t source = static_cast<std::uint64_t>(dataStart) + entry.size;
    std::uint64_t dest = source - length;

    // The tail moves up block by block; the last `length` bytes stay behind.
    std::uint32_t got = 0;
    do {
        if (source >= badFilePosition ||
            fileSeek(handle, static_cast<std::uint32_t>(source), SeekOrigin::start) != source) {
            return false;
        }
        got = fileRead(handle, buffer.data(), length);
        if (got > 0) {
            if (fileSeek(handle, static_cast<std::uint32_t>(dest), SeekOrigin::start) != dest)
                return false;
            if (fileWrite(handle, buffer.data(), got) != got)
                return false;
        }
        source += length;
        dest += length;
    } while (got == length);

    put16(header.data() + 73, static_cast<std::uint16_t>(count - 1));
    if (fileSeek(handle, 0, SeekOrigin::start) != 0)
        return false;
    return fileWrite(handle, header.data(), fileHeaderSize) == fileHeaderSize;
}

bool resourceExists(FileHandle handle, const ResourceType& type, std::uint32_t number) {
    HeaderBytes header;
    if (!readHeaderBytes(handle, header))
        return false;
    return currentIndex(handle, header).holds(type, number);
}

std::uint32_t findFreeNumber(FileHandle handle, const ResourceType& type) {
    std::uint32_t position = fileTell(handle);
    std::uint32_t result = 0;  // with no readable header every number is free
    HeaderBytes header;
    if (readHeaderBytes(handle, header)) {
        const ResourceIndex& index = currentIndex(handle, header);
        auto it = index.types.find(typeKey(type));
        if (it != index.types.end())
            result = it->second.lowestFree;
    }
    if (position != badFilePosition)
        fileSeek(handle, position, SeekOrigin::start);
    return result;
}

}  // namespace resource
