#include "resource/resfile.hpp"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
#include <unordered_map>
#include <utility>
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
using EntryBytes = std::array<unsigned char, entryHeaderSize>;

// Where each member of a record lies on disk, in the order of the file: the
// records as described, from which one pair of functions reads and writes
// every record.
constexpr auto headerFields =
    std::tuple{std::pair{headerMagic, &ResourceFileHeader::magic},
               std::pair{headerDescription, &ResourceFileHeader::description},
               std::pair{headerCount, &ResourceFileHeader::count}};
constexpr auto entryFields = std::tuple{std::pair{entryType, &ResourceEntryHeader::type},
                                        std::pair{entryNumber, &ResourceEntryHeader::number},
                                        std::pair{entrySize, &ResourceEntryHeader::size}};

// A field of bytes is copied as it stands, a number is little-endian.
template <std::size_t n>
void readField(const unsigned char* record, Field field, std::array<char, n>& value) {
    std::memcpy(value.data(), record + field.offset, std::min(n, field.width));
}
template <std::unsigned_integral Number>
void readField(const unsigned char* record, Field field, Number& value) {
    value = 0;
    for (std::size_t i = field.width; i-- > 0;)
        value = static_cast<Number>((value << 8) | record[field.offset + i]);
}
template <std::size_t n>
void writeField(unsigned char* record, Field field, const std::array<char, n>& value) {
    std::memcpy(record + field.offset, value.data(), std::min(n, field.width));
}
template <std::unsigned_integral Number>
void writeField(unsigned char* record, Field field, Number value) {
    for (std::size_t i = 0; i < field.width; ++i)
        record[field.offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

template <class Record, class Fields, std::size_t n>
Record decode(const Fields& fields, const std::array<unsigned char, n>& bytes) {
    Record record;
    std::apply(
        [&](const auto&... at) { (readField(bytes.data(), at.first, record.*at.second), ...); },
        fields);
    return record;
}
template <class Record, class Fields, std::size_t n>
void encode(const Fields& fields, const Record& record, std::array<unsigned char, n>& bytes) {
    std::apply(
        [&](const auto&... at) { (writeField(bytes.data(), at.first, record.*at.second), ...); },
        fields);
}

bool hasMagic(const HeaderBytes& bytes) {
    return std::memcmp(bytes.data() + headerMagic.offset, resourceMagic.data(),
                       resourceMagic.size()) == 0;
}

// The header of a new, empty file: the magic, the description cut to its
// field and zero-filled behind it, count 0.
ResourceFileHeader emptyHeader(std::string_view description) {
    ResourceFileHeader header;
    std::memcpy(header.magic.data(), resourceMagic.data(), resourceMagic.size());
    std::memcpy(header.description.data(), description.data(),
                std::min(description.size(), descriptionSize));
    return header;
}

// The whole header, at offset 0.
bool writeHeader(FileHandle handle, const ResourceFileHeader& header) {
    HeaderBytes bytes;
    encode(headerFields, header, bytes);
    return fileSeek(handle, 0, SeekOrigin::start) == 0 &&
           fileWrite(handle, bytes.data(), fileHeaderSize) == fileHeaderSize;
}

// Reads the entry header at the current position.
bool readEntryHeader(FileHandle handle, ResourceEntryHeader& entry) {
    EntryBytes bytes;
    if (fileRead(handle, bytes.data(), entryHeaderSize) != entryHeaderSize)
        return false;
    entry = decode<ResourceEntryHeader>(entryFields, bytes);
    return true;
}

bool writeEntryHeader(FileHandle handle, const ResourceEntryHeader& entry) {
    EntryBytes bytes;
    encode(entryFields, entry, bytes);
    return fileWrite(handle, bytes.data(), entryHeaderSize) == entryHeaderSize;
}

std::uint32_t typeKey(const ResourceType& type) {
    std::uint32_t key;
    std::memcpy(&key, type.data(), sizeof key);
    return key;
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

// A file of that name that cannot be opened for writing (read-only, no
// regular file) cannot be created anew either.
bool mayBeReplaced(const std::string& path) {
    return !platform::fileExists(path) || platform::OwnedFile(platform::fileOpen(path));
}

}  // namespace

// What one walk of the directory found: the header it began with, and the
// numbers each type uses among the valid entries.
struct ResourceFile::Index {
    ResourceFileHeader header{};
    bool complete = false;  // all `count` entry headers could be read
    std::uint32_t end = 0;  // behind the last valid entry, when complete
    std::unordered_map<std::uint32_t, TypeNumbers> types;

    bool holds(const ResourceType& type, std::uint32_t number) const {
        auto it = types.find(typeKey(type));
        return it != types.end() && it->second.uses.count(number) != 0;
    }

    // Reads the header of `file`, then walks the entries as it counts them,
    // up to the first one that cannot be read in full. A header that cannot
    // be read leaves no entries and takes no append.
    void build(const ResourceFile& file) {
        if (!file.readResourceHeader(header))
            return;
        FileHandle handle = file.handle();
        std::uint64_t position = firstEntryOffset;
        for (std::uint16_t i = 0; i < header.count; ++i) {
            ResourceEntryHeader entry;
            if (fileSeek(handle, static_cast<std::uint32_t>(position), SeekOrigin::start) !=
                    position ||
                !readEntryHeader(handle, entry)) {
                return;
            }
            types[typeKey(entry.type)].add(entry.number);
            position += entryHeaderSize + entry.size;
            if (position >= badFilePosition)
                return;
        }
        complete = true;
        end = static_cast<std::uint32_t>(position);
    }
};

std::string_view descriptionText(const ResourceFileHeader& header) {
    const char* text = header.description.data();
    const void* zero = std::memchr(text, 0, descriptionSize);
    std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : descriptionSize;
    return {text, length};
}

ResourceFile::ResourceFile() = default;
ResourceFile::ResourceFile(platform::OwnedFile file) : file_(std::move(file)) {}
ResourceFile::ResourceFile(ResourceFile&&) noexcept = default;
ResourceFile& ResourceFile::operator=(ResourceFile&&) noexcept = default;
ResourceFile::~ResourceFile() = default;

int ResourceFile::close() {
    index_.reset();
    return file_.close();
}

ResourceFile::Index& ResourceFile::index() {
    if (!index_) {
        index_ = std::make_unique<Index>();
        index_->build(*this);
    }
    return *index_;
}

ResourceFile openResourceFile(const std::string& path) {
    platform::OwnedFile file(platform::fileOpen(path));
    HeaderBytes bytes;
    if (!file || fileRead(file.get(), bytes.data(), fileHeaderSize) != fileHeaderSize ||
        !hasMagic(bytes)) {
        return {};
    }
    return ResourceFile(std::move(file));
}

bool createResourceFile(const std::string& path, std::string_view description) {
    if (!mayBeReplaced(path))
        return false;
    const ResourceFileHeader header = emptyHeader(description);
    // The new file is written beside the old one and takes its place only when
    // whole: a failed write must not leave an empty or cut file under the name.
    auto temporary = platform::fileCreateTemporaryBeside(path);
    if (!temporary) {
        // A directory that takes no new file (no write right, the name too
        // long for a temporary one) still lets an existing, writable file be
        // written in place, the way DOS created over it.
        if (!platform::fileExists(path))
            return false;
        platform::OwnedFile file(platform::fileCreate(path));
        bool written = file && writeHeader(file.get(), header);
        return file.close() == 0 && written;
    }
    bool written = writeHeader(temporary->file.get(), header);
    bool closed = temporary->file.close() == 0;
    bool placed = written && closed && platform::fileReplace(temporary->path, path);
    if (!placed)
        platform::fileDiscard(temporary->path);
    return placed;
}

ResourceFile startResourceFile(platform::OwnedFile file, std::string_view description) {
    if (!writeHeader(file.get(), emptyHeader(description)))
        return {};
    return ResourceFile(std::move(file));
}

bool ResourceFile::readResourceHeader(ResourceFileHeader& header) const {
    HeaderBytes bytes;
    if (fileSeek(handle(), 0, SeekOrigin::start) != 0 ||
        fileRead(handle(), bytes.data(), fileHeaderSize) != fileHeaderSize) {
        return false;
    }
    header = decode<ResourceFileHeader>(headerFields, bytes);
    return true;
}

bool ResourceFile::forEachResource(const ResourceVisitor& visitor) const {
    ResourceFileHeader header;
    if (!readResourceHeader(header))
        return false;
    FileHandle h = handle();
    for (std::uint16_t i = 0; i < header.count; ++i) {
        ResourceEntryHeader entry;
        if (!readEntryHeader(h, entry))
            return false;
        std::uint32_t dataStart = fileTell(h);
        if (dataStart == badFilePosition)
            return false;
        std::uint16_t size = entry.size;
        if (!visitor(entry, h, i))
            return false;
        std::uint64_t next = static_cast<std::uint64_t>(dataStart) + size;
        if (next >= badFilePosition ||
            fileSeek(h, static_cast<std::uint32_t>(next), SeekOrigin::start) != next) {
            return false;
        }
    }
    return true;
}

bool ResourceFile::appendResource(const ResourceType& type, std::uint32_t number,
                                  std::uint16_t size, const void* data) {
    if (!file_ || number == noNumber)
        return false;
    Index& known = index();
    if (known.header.count == maxResourceCount)
        return false;  // the count must never wrap to 0
    if (!known.complete)
        return false;
    std::uint64_t newEnd = static_cast<std::uint64_t>(known.end) + entryHeaderSize + size;
    if (newEnd >= badFilePosition)
        return false;
    FileHandle h = handle();
    if (fileSeek(h, known.end, SeekOrigin::start) != known.end)
        return false;
    // From the first byte written on, a failure leaves the file other than
    // the index says: the next call walks it again.
    ResourceFileHeader header = known.header;
    ++header.count;
    bool written = writeEntryHeader(h, ResourceEntryHeader{type, number, size}) &&
                   (size == 0 || fileWrite(h, data, size) == size) &&
                   // The header goes last, so a failure before leaves the old
                   // content valid.
                   writeHeader(h, header);
    if (!written) {
        index_.reset();
        return false;
    }
    known.header = header;
    known.types[typeKey(type)].add(number);
    known.end = static_cast<std::uint32_t>(newEnd);
    return true;
}

bool ResourceFile::removeResource(const ResourceType& type, std::uint32_t number) {
    // Whatever moves, the entries are no longer where the index has them.
    index_.reset();
    FileHandle h = handle();
    ResourceFileHeader header;
    if (!readResourceHeader(header))
        return false;
    ResourceEntryHeader entry;
    bool found = false;
    for (std::uint16_t i = 0; i < header.count && !found; ++i) {
        if (!readEntryHeader(h, entry))
            return false;
        if (entry.type == type && entry.number == number) {
            found = true;
        } else if (fileSeek(h, entry.size, SeekOrigin::current) == badFilePosition) {
            return false;
        }
    }
    if (!found)
        return false;

    // The entry's whole length on disk, its header and its data.
    std::uint32_t length = entryHeaderSize + static_cast<std::uint32_t>(entry.size);
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint32_t dataStart = fileTell(h);
    if (dataStart == badFilePosition)
        return false;
    std::uint64_t source = static_cast<std::uint64_t>(dataStart) + entry.size;
    std::uint64_t dest = source - length;

    // The tail moves up block by block; the last `length` bytes stay behind.
    std::uint32_t got = 0;
    do {
        if (source >= badFilePosition ||
            fileSeek(h, static_cast<std::uint32_t>(source), SeekOrigin::start) != source) {
            return false;
        }
        got = fileRead(h, buffer.data(), length);
        if (got > 0) {
            if (fileSeek(h, static_cast<std::uint32_t>(dest), SeekOrigin::start) != dest)
                return false;
            if (fileWrite(h, buffer.data(), got) != got)
                return false;
        }
        source += length;
        dest += length;
    } while (got == length);

    --header.count;
    return writeHeader(h, header);
}

bool ResourceFile::resourceExists(const ResourceType& type, std::uint32_t number) {
    return file_ && index().holds(type, number);
}

std::uint32_t ResourceFile::findFreeNumber(const ResourceType& type) {
    if (!file_)
        return 0;
    std::uint32_t position = fileTell(handle());
    const Index& known = index();
    auto it = known.types.find(typeKey(type));
    // A type with no entry, or a file whose header cannot be read, has every
    // number free.
    std::uint32_t result = it != known.types.end() ? it->second.lowestFree : 0;
    if (position != badFilePosition)
        fileSeek(handle(), position, SeekOrigin::start);
    return result;
}

}  // namespace resource
