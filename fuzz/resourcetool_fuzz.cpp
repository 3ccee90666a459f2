// pakker's delete, extract and add on a resource file of arbitrary bytes: a
// delete either replaces the file by one that holds every other resource and
// nothing behind them, or leaves it as it was; an extract copies the
// resources that can be read whole, in order; an add keeps the file valid;
// no temporary file remains.
#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "platform/console.hpp"
#include "resource/resfile.hpp"
#include "resource/tool.hpp"

namespace {

using namespace resource;

struct Entry {
    ResourceType type{};
    std::uint32_t number = 0;
    std::string data;
    bool whole = false;  // all of its data lies in the file
};

struct Parsed {
    bool valid = false;
    std::string description;     // the whole 65-byte field
    std::vector<Entry> entries;  // those whose entry header could be read
    bool complete = false;
    std::size_t end = 0;
};

Parsed parse(const std::string& bytes) {
    Parsed p;
    if (bytes.size() < fileHeaderSize || bytes.compare(0, 8, resourceMagic) != 0)
        return p;
    p.valid = true;
    p.description = bytes.substr(8, descriptionSize);
    auto u8 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    std::uint32_t count = u8(73) | (u8(74) << 8);
    std::size_t at = fileHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + entryHeaderSize > bytes.size())
            return p;
        Entry e;
        std::memcpy(e.type.data(), bytes.data() + at, 4);
        e.number = u8(at + 4) | (u8(at + 5) << 8) | (u8(at + 6) << 16) | (u8(at + 7) << 24);
        std::size_t size = u8(at + 8) | (u8(at + 9) << 8);
        std::size_t dataAt = at + entryHeaderSize;
        e.whole = dataAt + size <= bytes.size();
        e.data = dataAt < bytes.size() ? bytes.substr(dataAt, size) : std::string();
        p.entries.push_back(e);
        at = dataAt + size;
    }
    p.complete = true;
    p.end = at;
    return p;
}

bool same(const Entry& a, const Entry& b) {
    return a.type == b.type && a.number == b.number && a.data == b.data;
}

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> all;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                all.push_back(n);
        }
        ::closedir(d);
    }
    return all;
}

// The description up to its zero byte, as a new file receives it.
std::string descriptionField(const std::string& field) {
    std::string text = field.substr(0, field.find('\0'));
    text.resize(descriptionSize, '\0');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = fuzzsupport::scratchDir();
    const std::string path = dir + "/FUZZ.RES";
    static fuzzsupport::Capture capture;
    const std::string original(reinterpret_cast<const char*>(data), size);
    const Parsed before = parse(original);
    fuzzsupport::clearDir(dir);
    fuzzsupport::writeFile(path, data, size);

    // Extract everything into OUT.RES.
    ToolOptions extract;
    extract.resourcePath = path;
    extract.secondPath = dir + "/OUT.RES";
    extract.extract = true;
    {
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        extractResources(extract, out);
        FUZZ_CHECK(out.flush());
    }
    capture.take();
    FUZZ_CHECK(fuzzsupport::readFile(path) == original);
    std::string extracted = fuzzsupport::readFile(extract.secondPath);
    if (!before.valid) {
        FUZZ_CHECK(names(dir).size() == 1);  // nothing created beside the refused file
    } else {
        Parsed copy = parse(extracted);
        FUZZ_CHECK(copy.valid && copy.complete && copy.end == extracted.size());
        std::size_t n = 0;
        // Up to the first that cannot be read whole or that holds the number no
        // resource may have (which no append writes).
        while (n < before.entries.size() && before.entries[n].whole &&
               before.entries[n].number != noNumber)
            ++n;
        FUZZ_CHECK(copy.entries.size() == n);
        for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(same(copy.entries[i], before.entries[i]));
        FUZZ_CHECK(names(dir).size() == 2);
    }

    // Add the input's resources to a small file of our own: its resources stay
    // first, the added ones follow in the input's order with their data, and
    // no type and number occurs twice.
    {
        std::string mine = std::string(resourceMagic) + std::string("mine").append(61, '\0') +
                           std::string("\x02\x00", 2);
        mine += std::string("FONT") + std::string("\x00\x00\x00\x00\x03\x00", 6) + "abc";
        mine += std::string("FONT") + std::string("\x02\x00\x00\x00\x01\x00", 6) + "d";
        const std::string minePath = dir + "/MINE.RES";
        fuzzsupport::writeFile(minePath, reinterpret_cast<const std::uint8_t*>(mine.data()),
                               mine.size());
        ToolOptions add;
        add.resourcePath = minePath;
        add.secondPath = path;
        add.add = true;
        {
            platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
            addResources(add, out);
            FUZZ_CHECK(out.flush());
        }
        capture.take();
        const std::string grown = fuzzsupport::readFile(minePath);
        if (!before.valid) {
            FUZZ_CHECK(grown == mine);
        } else {
            Parsed result = parse(grown);
            FUZZ_CHECK(result.valid && result.complete && result.entries.size() >= 2);
            const Parsed base = parse(mine);
            FUZZ_CHECK(same(result.entries[0], base.entries[0]) &&
                       same(result.entries[1], base.entries[1]));
            std::size_t from = 0;
            for (std::size_t i = 2; i < result.entries.size(); ++i) {
                const Entry& e = result.entries[i];
                FUZZ_CHECK(e.number != noNumber);
                while (from < before.entries.size() && !(before.entries[from].type == e.type &&
                                                         before.entries[from].data == e.data)) {
                    ++from;
                }
                FUZZ_CHECK(from < before.entries.size() && before.entries[from].whole);
                ++from;
                for (std::size_t j = 0; j < i; ++j) {
                    FUZZ_CHECK(!(result.entries[j].type == e.type &&
                                 result.entries[j].number == e.number));
                }
            }
        }
        ::unlink(minePath.c_str());
    }

    // Delete one resource: the one the input's last bytes pick.
    if (before.entries.empty())
        return 0;
    const Entry& target =
        before.entries[static_cast<unsigned char>(original.back()) % before.entries.size()];
    ToolOptions remove;
    remove.resourcePath = path;
    remove.type = target.type;
    remove.number = target.number;
    remove.remove = true;
    bool deleted;
    {
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        deleted = deleteResource(remove, out);
        FUZZ_CHECK(out.flush());
    }
    capture.take();
    std::string now = fuzzsupport::readFile(path);
    // Every other resource must be copied whole; the deleted one's data is never read.
    bool expectOk = remove.typeGiven() && remove.numberGiven() && before.complete;
    bool passed = false;
    for (const Entry& e : before.entries) {
        if (!passed && e.type == target.type && e.number == target.number) {
            passed = true;
        } else {
            expectOk = expectOk && e.whole && e.number != noNumber;
        }
    }
    FUZZ_CHECK(deleted == expectOk);
    if (!deleted) {
        FUZZ_CHECK(now == original);
    } else {
        Parsed after = parse(now);
        FUZZ_CHECK(after.valid && after.complete && after.end == now.size());
        FUZZ_CHECK(after.description == descriptionField(before.description));
        FUZZ_CHECK(after.entries.size() + 1 == before.entries.size());
        bool skipped = false;
        for (std::size_t i = 0, j = 0; i < before.entries.size(); ++i) {
            const Entry& e = before.entries[i];
            if (!skipped && e.type == target.type && e.number == target.number) {
                skipped = true;
                continue;
            }
            FUZZ_CHECK(same(e, after.entries[j++]));
        }
    }
    for (const std::string& n : names(dir)) FUZZ_CHECK(n == "FUZZ.RES" || n == "OUT.RES");
    return 0;
}
