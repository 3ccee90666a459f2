#include "resource/commands.hpp"

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/fdio.hpp"
#include "platform/names.hpp"
#include "resource/messages.hpp"
#include "resource/paths.hpp"
#include "resource/records.hpp"

namespace resource {

using platform::ConsoleOut;
using namespace platform::literals;

namespace {

constexpr const char* readError = "Error reading resource data\n";
constexpr const char* writeError = "Error writing resource data\n";
// The start of the line on standard error after an add that failed.
constexpr std::string_view nothingAdded = "Nichts hinzugefügt; "_cp437;
// The same after an extract that failed.
constexpr std::string_view nothingExtracted = "Nichts entpackt; ";

// A name from the command line as the messages show it: control characters
// as '?', as in every line the tool prints.
std::string shown(const std::string& name) {
    return platform::printable(name);
}

// What a failed command says of the file `path` it left alone: there as
// before, or not made.
std::string leftAlone(const std::string& path, bool existed) {
    return path + (existed ? " bleibt, wie sie war" : " wird nicht angelegt");
}

// ": " and why no file could be made beside the one to be replaced, with
// the reason for the error number `why` when there is one.
constexpr std::string_view noFileBesideText = ": daneben läßt sich keine Datei anlegen"_cp437;
std::string noFileBeside(int why) {
    std::string text(noFileBesideText);
    return why != 0 ? text + " (" + platform::failureReason(why) + ")" : text;
}

// The name on disk of the existing file `path` (a link followed to the file
// it names): what the name as the tool forms it ('\\' as a separator, any
// letter case) leads to. Empty when there is no such file.
std::string nameOnDisk(const std::string& path) {
    std::string host = path;
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    auto found = platform::findExisting(host);
    auto file = found ? platform::followLinks(*found) : std::nullopt;
    return file ? *file : std::string();
}

// The resource file `path`, or none after "Error opening".
ResourceFile openOrReport(const std::string& path, ConsoleOut& out) {
    ResourceFile file = openResourceFile(path);
    if (!file)
        print(out, "Error opening %s\n", shown(path).c_str());
    return file;
}

// A new, empty resource file `path` with the description, opened; or none
// after "Error creating" or "Error opening". When the name leads to the file
// the command reads (`namesItsSource`), creating it would empty that file:
// it counts as a file that cannot be created. A temporary file is made with
// `inFlight`: once it is there, that holds its name on disk, and a signal
// that ends the program removes it until forgetInFlight.
ResourceFile createOrReport(const std::string& path, std::string_view description,
                            bool namesItsSource, ConsoleOut& out, std::string* inFlight = nullptr) {
    if (namesItsSource || !createResourceFile(path, description)) {
        print(out, "Error creating %s\n", shown(path).c_str());
        return {};
    }
    if (inFlight != nullptr) {
        std::string name = nameOnDisk(path);
        *inFlight = name.empty() ? path : name;
        platform::rememberTemporary(*inFlight);
    }
    return openOrReport(path, out);
}

// A temporary file that is renamed into place or removed is no longer in
// flight.
void forgetInFlight(const std::string& inFlight) {
    if (!inFlight.empty())
        platform::forgetTemporary(inFlight);
}

// The new content of a resource file, written beside it (beside the file a
// link names) under a name of its own and put in its place in one step once
// whole: a failure or an interruption before leaves the file as it was.
struct ReplacementFile {
    ResourceFile file;
    std::string path;
};
using Replacement = std::optional<ReplacementFile>;

// A replacement for `path`, begun as an empty resource file with the
// description; none when the directory takes no new file (then `noFile`,
// when given, holds the error number, 0 when none is known) or the header
// cannot be written.
Replacement beginReplacement(const std::string& path, std::string_view description,
                             std::optional<int>* noFile = nullptr) {
    errno = 0;
    auto temporary = platform::fileCreateTemporaryBeside(path);
    if (!temporary) {
        if (noFile != nullptr)
            *noFile = errno;
        return std::nullopt;
    }
    ResourceFile file = startResourceFile(std::move(temporary->file), description);
    if (!file) {
        platform::fileDiscard(temporary->path);
        return std::nullopt;
    }
    return ReplacementFile{std::move(file), temporary->path};
}

// Gives a replacement up: it is closed and removed.
void discard(Replacement& replacement) {
    if (!replacement)
        return;
    replacement->file.close();
    platform::fileDiscard(replacement->path);
    replacement.reset();
}

// Puts the closed replacement in the place of `path` (with the permission
// bits of a file that was there); on false it is removed and `path` is as
// it was.
bool putInPlace(Replacement& replacement, const std::string& path) {
    bool placed = platform::fileReplace(replacement->path, path);
    if (!placed)
        platform::fileDiscard(replacement->path);
    replacement.reset();
    return placed;
}

// Copies every byte of `from` to `to`, from the start to the end of the
// file; false when a write failed.
bool copyWholeFile(FileHandle from, FileHandle to) {
    if (platform::fileSeek(from, 0, platform::SeekOrigin::start) != 0)
        return false;
    std::vector<unsigned char> block(64 * 1024);
    const auto blockSize = static_cast<std::uint32_t>(block.size());
    for (;;) {
        std::uint32_t got = platform::fileRead(from, block.data(), blockSize);
        if (got > 0 && platform::fileWrite(to, block.data(), got) != got)
            return false;
        if (got < blockSize)
            return true;
    }
}

// A replacement for the resource file `original`, of the name `path`, that
// begins as a copy of every byte of it, stale ones behind the last entry
// included, so that the result is what an add in place gives. None when the
// directory takes no new file (`why` then holds the error number, when one
// is known), or (with `failed` set, the copy removed) when the copy could
// not be written.
Replacement copyReplacement(const ResourceFile& original, const std::string& path, bool& failed,
                            int& why) {
    errno = 0;
    auto temporary = platform::fileCreateTemporaryBeside(path);
    if (!temporary) {
        why = errno;
        return std::nullopt;
    }
    Replacement replacement =
        ReplacementFile{ResourceFile(std::move(temporary->file)), temporary->path};
    if (!copyWholeFile(original.handle(), replacement->file.handle())) {
        failed = true;
        discard(replacement);
    }
    return replacement;
}

// The directory and the last name of where a file named `path` is to be
// made; none when its directory is missing.
std::optional<std::pair<std::string, std::string>> placeOfNewFile(const std::string& path) {
    std::string host = path;
    for (char& c : host) {
        if (c == '\\')
            c = '/';
    }
    auto target = platform::resolveForWriting(host);
    if (!target)
        return std::nullopt;
    auto slash = target->rfind('/');
    if (slash == std::string::npos)
        return std::pair{std::string("."), *target};
    return std::pair{slash == 0 ? std::string("/") : target->substr(0, slash),
                     target->substr(slash + 1)};
}

// True when the names `a` and `b` lead to one file, however they are
// spelt: the same existing file (device and inode, so a link or a second
// hard link counts as the file it leads to), or, where neither exists yet,
// the same new file (the same directory, and names equal but for the case
// of their letters, as names are found).
bool sameFile(const std::string& a, const std::string& b) {
    if (platform::fileIsSame(a, b))
        return true;
    if (platform::fileExists(a) || platform::fileExists(b))
        return false;
    auto placeA = placeOfNewFile(a);
    auto placeB = placeOfNewFile(b);
    return placeA && placeB && platform::equalsIgnoringCase(placeA->second, placeB->second) &&
           platform::fileIsSame(placeA->first, placeB->first);
}

// A line on standard error, when there is one; names in it come from the
// command line and show control characters as '?'.
void note(ConsoleOut* err, const std::string& line) {
    if (err != nullptr)
        err->line(platform::printable(line));
}

// What becomes of a resource whose data cannot be held in memory: add and
// extract leave it out without a message; the copy of the delete must not
// lose it and fails as on a read error.
enum class WithoutMemory { leaveOut, fail };

// Resources copied one visitor call at a time into the resource file
// `target`, as add, extract and delete copy them. Each failure is reported
// on `out` once and remembered.
class ResourceCopy {
  public:
    ResourceCopy(ResourceFile& target, WithoutMemory withoutMemory, ConsoleOut& out)
        : target_(target), withoutMemory_(withoutMemory), out_(out) {}

    // Reads the data of the entry `from` stands at. True when it is read
    // whole; false when the resource is left out or its data cannot all be
    // read (then reported and failed()).
    bool read(FileHandle from, const ResourceEntryHeader& entry) {
        try {
            data_.resize(entry.size);
        } catch (const std::bad_alloc&) {
            return withoutMemory_ == WithoutMemory::leaveOut ? false : fail(readError);
        }
        return platform::fileRead(from, data_.data(), entry.size) == entry.size || fail(readError);
    }
    // Appends the entry with the data read last; false after the write error.
    bool append(const ResourceEntryHeader& entry) {
        return target_.appendResource(entry.type, entry.number, entry.size, data_.data()) ||
               fail(writeError);
    }
    bool failed() const { return failed_; }
    // Closes the target: a close can report a write that failed late (a full
    // disk over the network), reported as a write error. True when no failure
    // was reported in the whole copy.
    bool finish() {
        if (target_.close() != 0) {
            fail(writeError);
            closeFailed_ = true;
        }
        return !failed_;
    }
    // True after finish() when the close reported no error: what the target
    // holds is then what was written to it.
    bool closedWell() const { return !closeFailed_; }

  private:
    bool fail(const char* message) {
        out_.write(message);
        failed_ = true;
        return false;
    }

    ResourceFile& target_;
    WithoutMemory withoutMemory_;
    ConsoleOut& out_;
    std::vector<unsigned char> data_;
    bool failed_ = false;
    bool closeFailed_ = false;
};

// The steps of the delete up to the complete replacement: every resource of
// the resource file but the one to delete, copied into a new resource file
// `tempPath` with the same description, closed and checked. True when the
// temporary file holds them all; each failure is reported. `inFlight` holds
// the temporary file's name on disk once it has been created here.
bool writeReplacement(const ToolOptions& options, const std::string& tempPath,
                      bool tempIsResourceFile, std::string& inFlight, ConsoleOut& out) {
    const std::string& path = options.resourcePath;
    ResourceFile source = openOrReport(path, out);
    if (!source)
        return false;
    ResourceFileHeader header;
    if (!source.readResourceHeader(header)) {
        print(out, "%s is a bad resource file\n", shown(path).c_str());
        return false;
    }
    ResourceFile temp =
        createOrReport(tempPath, descriptionText(header), tempIsResourceFile, out, &inFlight);
    if (!temp)
        return false;
    if (!source.resourceExists(options.type, options.number)) {
        print(out, "Resource type:%4.4s - number %lu not found\n", TypeText(options.type).text,
              wide(options.number));
        return false;
    }
    bool skipped = false;
    ResourceCopy copy(temp, WithoutMemory::fail, out);
    bool copied =
        source.forEachResource([&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
            if (!skipped && entry.type == options.type && entry.number == options.number) {
                skipped = true;  // only the first of equal entries goes
                return true;
            }
            return copy.read(from, entry) && copy.append(entry);
        });
    bool closed = temp.close() == 0;
    if (!copied || !closed) {
        print(out, "Error reading %s\n", shown(path).c_str());
        return false;
    }
    return true;
}

// The add visitor for one resource of the second file, `from` standing at
// its data: read, numbered, refused when the number is taken, else appended
// to `target`. False when the walk must stop.
bool addOne(const ToolOptions& options, ResourceFile& target, ResourceCopy& copy,
            ResourceEntryHeader& entry, FileHandle from, ConsoleOut& out) {
    if (!copy.read(from, entry))
        return !copy.failed();  // one left out does not stop the walk
    if (options.numberGiven()) {
        entry.number = options.number;
    } else if (target.resourceExists(entry.type, entry.number)) {
        entry.number = target.findFreeNumber(entry.type);
    }
    TypeText type(entry.type);
    if (target.resourceExists(entry.type, entry.number)) {
        print(out, "Resource type:%4.4s - number %lu exists - not adding\n", type.text,
              wide(entry.number));
        return true;
    }
    if (!copy.append(entry))
        return false;
    print(out, "Adding resource type:%4.4s - number %9.9lu - size %5.5u bytes\n", type.text,
          wide(entry.number), unsigned{entry.size});
    return true;
}

}  // namespace

bool listResources(const ToolOptions& options, ConsoleOut& out, ConsoleOut* err) {
    const std::string& path = options.resourcePath;
    ResourceFile file = openOrReport(path, out);
    if (!file)
        return false;
    ResourceFileHeader header;
    if (!file.readResourceHeader(header)) {
        print(out, "%s is a bad resource file\n", shown(path).c_str());
        return false;
    }
    // Texts from the file show control characters as '?': an escape sequence
    // stored there must not steer the terminal.
    std::string description = platform::printable(descriptionText(header));
    print(out, "Description: %s\n", description.c_str());
    print(out, "%u resource(s)\n", unsigned{header.count});
    out.write("_____________________\n");
    // Where the entry behind the last one listed begins.
    std::uint16_t listed = 0;
    std::uint64_t next = firstEntryOffset;
    bool whole = file.forEachResource([&](ResourceEntryHeader& entry, FileHandle h,
                                          std::uint16_t index) {
        std::uint32_t dataStart = platform::fileTell(h);
        std::string detail = platform::printable(detailText(entry.type, entry.size, h));
        print(out, "Rsrc %4.4u - type:%4.4s - nmbr:%9.9lu - %5.5u bytes %s\n", unsigned{index},
              TypeText(entry.type).text, wide(entry.number), unsigned{entry.size}, detail.c_str());
        listed = static_cast<std::uint16_t>(index + 1);
        next = std::uint64_t{dataStart} + entry.size;
        return true;
    });
    if (whole)
        return true;
    // A directory that ends before its count is a damaged file, not a short
    // list: the listing says so and where.
    print(out, "Error reading %s\n", shown(path).c_str());
    char entryNumber[8];
    std::snprintf(entryNumber, sizeof entryNumber, "%4.4u", unsigned{listed});
    note(err, "Liste von " + path + std::string(" unvollständig: Eintrag "_cp437) + entryNumber +
                  " ab Byte " + std::to_string(next) + " ist abgeschnitten, " +
                  std::to_string(listed) + " von " + std::to_string(header.count) +
                  " Ressourcen gelistet.");
    return false;
}

bool addResources(const ToolOptions& options, ConsoleOut& out, ConsoleOut* err) {
    const std::string& path = options.resourcePath;
    const std::string& second = options.secondPath;
    // The resources go into a copy of the resource file (or into a new one)
    // that takes its place in one step once the whole add has succeeded: a
    // failed or interrupted add leaves the file as it was, and leaves no new
    // file behind where there was none.
    const bool existed = platform::fileExists(path);
    auto nothing = [&](const std::string& why = {}) {
        note(err, std::string(nothingAdded) + leftAlone(path, existed) + why + ".");
    };
    ResourceFile original;
    Replacement replacement;
    if (existed) {
        original = openOrReport(path, out);
        if (!original) {
            nothing();
            return false;
        }
        // Its own resources added to a file would only repeat them under new
        // numbers.
        if (sameFile(path, second)) {
            nothing(": " + second + " ist dieselbe Datei");
            return false;
        }
    } else {
        replacement = beginReplacement(path, "Resource file created by PAKKER");
        if (!replacement) {
            print(out, "Error opening %s\n", shown(path).c_str());
            nothing();
            return false;
        }
    }
    // A second file that is to be the new file itself is that new, empty file.
    ResourceFile source;
    if (existed || !sameFile(path, second)) {
        source = openOrReport(second, out);
        if (!source) {
            discard(replacement);
            nothing();
            return false;
        }
    }
    if (existed) {
        bool copyFailed = false;
        int why = 0;
        replacement = copyReplacement(original, path, copyFailed, why);
        if (copyFailed) {
            out.write(writeError);
            nothing();
            return false;
        }
        // Written in place, the file would be half-changed by any failure.
        if (!replacement) {
            nothing(noFileBeside(why));
            return false;
        }
    }
    ResourceFile& target = replacement->file;
    ResourceCopy copy(target, WithoutMemory::leaveOut, out);
    bool cut = false;
    if (source) {
        bool walked =
            source.forEachResource([&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
                return addOne(options, target, copy, entry, from, out);
            });
        // The directory of the second file ends before its count: what it
        // lacks would be missing without a word.
        if (!walked && !copy.failed()) {
            print(out, "Error reading %s\n", shown(second).c_str());
            cut = true;
        }
    }
    if (!copy.finish() || cut) {
        discard(replacement);
        nothing();
        return false;
    }
    // The resources could not be written into the resource file after all.
    if (!putInPlace(replacement, path)) {
        out.write(writeError);
        note(err, path + std::string(" läßt sich nicht ersetzen; nichts hinzugefügt."_cp437));
        return false;
    }
    return true;
}

bool extractResources(const ToolOptions& options, ConsoleOut& out, ConsoleOut* err) {
    const std::string& path = options.resourcePath;
    const std::string& destination = options.secondPath;
    ResourceFile source = openOrReport(path, out);
    if (!source)
        return false;
    // The resources go into a new file beside the destination, which takes
    // its place in one step once all are in: a failed or interrupted extract
    // leaves a file of that name as it was. A read-only file, or one that is
    // no regular file, is not replaced; nor is the resource file itself.
    const bool existed = platform::fileExists(destination);
    auto nothing = [&](const std::string& why = {}) {
        note(err, std::string(nothingExtracted) + leftAlone(destination, existed) + why + ".");
    };
    if (platform::fileIsSame(path, destination) ||
        (existed && !platform::OwnedFile(platform::fileOpen(destination)))) {
        print(out, "Error creating %s\n", shown(destination).c_str());
        return false;
    }
    std::optional<int> noFile;
    Replacement replacement = beginReplacement(destination, "Extracted resource", &noFile);
    if (!replacement) {
        print(out, "Error creating %s\n", shown(destination).c_str());
        nothing(noFile ? noFileBeside(*noFile) : std::string());
        return false;
    }
    ResourceFile& target = replacement->file;
    ResourceCopy copy(target, WithoutMemory::leaveOut, out);
    bool walked =
        source.forEachResource([&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
            if (options.typeGiven() && entry.type != options.type)
                return true;
            if (options.numberGiven() && entry.number != options.number)
                return true;
            if (!copy.read(from, entry))
                return !copy.failed();
            if (!copy.append(entry))
                return false;
            print(out, "Extracting resource type:%4.4s - number %9.9lu - size %5.5u bytes\n",
                  TypeText(entry.type).text, wide(entry.number), unsigned{entry.size});
            return true;
        });
    // The directory ends before its count: the resources it lacks would be
    // missing from the new file without a word.
    bool cut = !walked && !copy.failed();
    if (cut)
        print(out, "Error reading %s\n", shown(path).c_str());
    ResourceFileHeader header;
    if (!target.readResourceHeader(header))
        header.count = 0;
    print(out, "%u resource(s) extracted\n", unsigned{header.count});
    const bool whole = copy.finish() && !cut;
    // Where there was no file, a failed extract leaves what it extracted, as
    // it always has: a valid resource file (each append writes the count
    // last) with the resources the output names. Not so after a failed
    // close, which leaves the content unknown.
    if (!whole && (existed || !copy.closedWell())) {
        discard(replacement);
        nothing();
        return false;
    }
    if (!putInPlace(replacement, destination)) {
        out.write(writeError);
        nothing();
        return false;
    }
    return whole;
}

bool deleteResource(const ToolOptions& options, ConsoleOut& out) {
    if (!options.numberGiven()) {
        out.write("Bad resource number\n");
        return false;
    }
    if (!options.typeGiven()) {
        out.write("Bad resource type\n");
        return false;
    }
    const std::string& path = options.resourcePath;
    const std::string tempPath = makeTempName(path);
    // Everything but the resource to delete goes into the temporary file,
    // which then replaces the resource file in one step: the resource file
    // itself is never written, so any failure leaves it as it was.
    // When the temporary name is the resource file's own, it is never erased:
    // that would erase the very file the command was to work on.
    const bool tempIsResourceFile = platform::fileIsSame(tempPath, path);
    std::string inFlight;
    bool replaced = writeReplacement(options, tempPath, tempIsResourceFile, inFlight, out);
    const bool madeTemp = !inFlight.empty();
    // The new file takes the place of the old one, permissions included.
    if (replaced && !platform::fileReplace(tempPath, path)) {
        print(out, "Error renaming %s\n", shown(tempPath).c_str());
        replaced = false;
    }
    if (!replaced) {
        // A temporary file made here goes whatever its bits (a umask may have
        // made it read-only); one found under the name is erased as ever.
        if (madeTemp)
            platform::fileDiscard(tempPath);
        else if (!tempIsResourceFile)
            platform::fileErase(tempPath);
        forgetInFlight(inFlight);
        return false;
    }
    forgetInFlight(inFlight);
    print(out, "Resource type:%4.4s - number %lu deleted\n", TypeText(options.type).text,
          wide(options.number));
    return true;
}

}  // namespace resource
