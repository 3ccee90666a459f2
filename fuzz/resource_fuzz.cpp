// The resource layer on a file of arbitrary bytes: open, the list command,
// a walk, lookups, an append, a removal and a free number, each checked
// against an independent reading of the same bytes.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "platform/binfile.hpp"
#include "platform/console.hpp"
#include "resource/resfile.hpp"
#include "resource/tool.hpp"

namespace {

using namespace resource;

struct Entry {
    ResourceType type{};
    std::uint32_t number = 0;
    std::uint16_t size = 0;
    std::size_t dataAt = 0;  // offset of the first data byte
};

// The file as the format describes it: the header's count, and the entries
// that can be read before an entry header runs past the end.
struct Parsed {
    bool valid = false;  // a whole header with the magic
    std::uint16_t count = 0;
    std::vector<Entry> entries;
    bool complete = false;  // all `count` entry headers were there
    std::size_t end = 0;    // behind the last valid entry
};

Parsed parse(const std::string& bytes) {
    Parsed p;
    if (bytes.size() < fileHeaderSize || bytes.compare(0, 8, resourceMagic) != 0)
        return p;
    p.valid = true;
    auto u8 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    p.count = static_cast<std::uint16_t>(u8(73) | (u8(74) << 8));
    std::size_t at = fileHeaderSize;
    for (std::uint32_t i = 0; i < p.count; ++i) {
        if (at + entryHeaderSize > bytes.size())
            return p;
        Entry e;
        std::memcpy(e.type.data(), bytes.data() + at, 4);
        e.number = u8(at + 4) | (u8(at + 5) << 8) | (u8(at + 6) << 16) | (u8(at + 7) << 24);
        e.size = static_cast<std::uint16_t>(u8(at + 8) | (u8(at + 9) << 8));
        e.dataAt = at + entryHeaderSize;
        p.entries.push_back(e);
        at = e.dataAt + e.size;
    }
    p.complete = true;
    p.end = at;
    return p;
}

bool holds(const Parsed& p, const ResourceType& type, std::uint32_t number) {
    for (const Entry& e : p.entries) {
        if (e.type == type && e.number == number)
            return true;
    }
    return false;
}

// The data of an entry as far as the file holds it.
std::string dataOf(const std::string& bytes, const Entry& e) {
    if (e.dataAt >= bytes.size())
        return {};
    return bytes.substr(e.dataAt, e.size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::scratchDir() + "/FUZZ.RES";
    fuzzsupport::writeFile(path, data, size);
    static fuzzsupport::Capture capture;
    const std::string original(reinterpret_cast<const char*>(data), size);
    const Parsed before = parse(original);

    // The list command reads only.
    {
        ToolOptions options;
        options.resourcePath = path;
        options.list = true;
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        listResources(options, out);
        FUZZ_CHECK(out.flush());
    }
    std::string listing = capture.take();
    FUZZ_CHECK(fuzzsupport::readFile(path) == original);
    // The description, the count, the rule, and one line per entry read, whose
    // detail text is at most a font's 815 bytes and its sizes.
    FUZZ_CHECK(listing.size() <= 200 + before.entries.size() * 900);

    ResourceFile file = openResourceFile(path);
    FUZZ_CHECK(bool(file) == before.valid);
    if (!file)
        return 0;
    const FileHandle handle = file.handle();

    ResourceFileHeader header;
    FUZZ_CHECK(file.readResourceHeader(header));
    FUZZ_CHECK(header.count == before.count);
    FUZZ_CHECK(descriptionText(header).size() <= descriptionSize);

    // A walk visits the readable entries in order, each at its data.
    std::size_t visited = 0;
    bool walked =
        file.forEachResource([&](ResourceEntryHeader& entry, FileHandle h, std::uint16_t index) {
            FUZZ_CHECK(index == visited && visited < before.entries.size());
            const Entry& e = before.entries[visited];
            FUZZ_CHECK(entry.type == e.type && entry.number == e.number && entry.size == e.size);
            FUZZ_CHECK(platform::fileTell(h) == e.dataAt);
            ++visited;
            return true;
        });
    FUZZ_CHECK(walked == before.complete);
    FUZZ_CHECK(visited == before.entries.size());

    // Lookups agree with the entries read above.
    ResourceType probeType{'F', 'O', 'N', 'T'};
    if (!before.entries.empty())
        probeType = before.entries[0].type;
    for (const Entry& e : before.entries) FUZZ_CHECK(file.resourceExists(e.type, e.number));
    platform::fileSeek(handle, 33, platform::SeekOrigin::start);
    std::uint32_t free = file.findFreeNumber(probeType);
    FUZZ_CHECK(platform::fileTell(handle) == 33);
    if (free != noNumber) {
        FUZZ_CHECK(!holds(before, probeType, free));
        FUZZ_CHECK(!file.resourceExists(probeType, free));
        for (std::uint32_t n = free > 64 ? free - 64 : 0; n < free; ++n)
            FUZZ_CHECK(holds(before, probeType, n));
    }

    // An append adds one entry behind the last valid one and changes nothing before it.
    const std::uint16_t newSize = static_cast<std::uint16_t>(size % 300);
    std::vector<unsigned char> payload(newSize);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<unsigned char>(i * 7);
    const std::uint32_t newNumber = free == noNumber ? 0 : free;
    bool appended = file.appendResource(probeType, newNumber, newSize, payload.data());
    std::string now = fuzzsupport::readFile(path);
    if (!before.complete || before.count == maxResourceCount) {
        FUZZ_CHECK(!appended && now == original);
        return 0;
    }
    FUZZ_CHECK(appended);
    Parsed afterAppend = parse(now);
    FUZZ_CHECK(afterAppend.complete && afterAppend.count == before.count + 1);
    const std::size_t kept = std::min(before.end, original.size()) - fileHeaderSize;
    FUZZ_CHECK(now.compare(fileHeaderSize, kept, original, fileHeaderSize, kept) == 0);
    FUZZ_CHECK(now.compare(0, 73, original, 0, 73) == 0);
    const Entry& added = afterAppend.entries.back();
    FUZZ_CHECK(added.type == probeType && added.number == newNumber && added.size == newSize);
    FUZZ_CHECK(dataOf(now, added) == std::string(payload.begin(), payload.end()));
    FUZZ_CHECK(file.resourceExists(probeType, newNumber));
    FUZZ_CHECK(file.findFreeNumber(probeType) != newNumber);

    // Removing the first entry of some pair closes its gap and keeps the length.
    const Entry target = afterAppend.entries[size % afterAppend.entries.size()];
    std::size_t first = 0;
    while (!(afterAppend.entries[first].type == target.type &&
             afterAppend.entries[first].number == target.number)) {
        ++first;
    }
    FUZZ_CHECK(file.removeResource(target.type, target.number));
    std::string removed = fuzzsupport::readFile(path);
    FUZZ_CHECK(removed.size() == now.size());
    Parsed afterRemove = parse(removed);
    FUZZ_CHECK(afterRemove.complete && afterRemove.count == afterAppend.count - 1);
    for (std::size_t i = 0, j = 0; i < afterAppend.entries.size(); ++i) {
        if (i == first)
            continue;
        const Entry& was = afterAppend.entries[i];
        const Entry& is = afterRemove.entries[j++];
        FUZZ_CHECK(was.type == is.type && was.number == is.number && was.size == is.size);
        FUZZ_CHECK(dataOf(now, was) == dataOf(removed, is));
    }
    FUZZ_CHECK(!file.removeResource(ResourceType{'\xff', 0, '\xff', 0}, noNumber) ||
               holds(afterRemove, ResourceType{'\xff', 0, '\xff', 0}, noNumber));
    FUZZ_CHECK(file.close() == 0);
    return 0;
}
