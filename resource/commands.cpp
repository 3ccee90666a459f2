#include "resource/commands.hpp"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "resource/messages.hpp"
#include "resource/paths.hpp"
#include "resource/records.hpp"

namespace resource {

using platform::ConsoleOut;
using platform::OwnedFile;

namespace {

constexpr const char* readError = "Error reading resource data\n";
constexpr const char* writeError = "Error writing resource data\n";

// The resource file `path`, or none after "Error opening".
OwnedFile openOrReport(const std::string& path, ConsoleOut& out) {
    OwnedFile file = openResourceFile(path);
    if (!file)
        print(out, "Error opening %s\n", path.c_str());
    return file;
}

// A new, empty resource file `path` with the description, opened; or none
// after "Error creating" or "Error opening". When the name leads to the file
// the command reads (`namesItsSource`), creating it would empty that file:
// it counts as a file that cannot be created. `created`, when given, is set
// once the file has been made.
OwnedFile createOrReport(const std::string& path, std::string_view description, bool namesItsSource,
                         ConsoleOut& out, bool* created = nullptr) {
    if (namesItsSource || !createResourceFile(path, description)) {
        print(out, "Error creating %s\n", path.c_str());
        return {};
    }
    if (created != nullptr)
        *created = true;
    return openOrReport(path, out);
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
    ResourceCopy(OwnedFile& target, WithoutMemory withoutMemory, ConsoleOut& out)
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
        return appendResource(target_.get(), entry.type, entry.number, entry.size, data_.data()) ||
               fail(writeError);
    }
    bool failed() const { return failed_; }
    // Closes the target: a close can report a write that failed late (a full
    // disk over the network), reported as a write error. True when no failure
    // was reported in the whole copy.
    bool finish() {
        if (target_.close() != 0)
            fail(writeError);
        return !failed_;
    }

  private:
    bool fail(const char* message) {
        out_.write(message);
        failed_ = true;
        return false;
    }

    OwnedFile& target_;
    WithoutMemory withoutMemory_;
    ConsoleOut& out_;
    std::vector<unsigned char> data_;
    bool failed_ = false;
};

// The steps of the delete up to the complete replacement: every resource of
// the resource file but the one to delete, copied into a new resource file
// `tempPath` with the same description, closed and checked. True when the
// temporary file holds them all; each failure is reported. `madeTemp` is set
// once the temporary file has been created here.
bool writeReplacement(const ToolOptions& options, const std::string& tempPath,
                      bool tempIsResourceFile, bool& madeTemp, ConsoleOut& out) {
    const std::string& path = options.resourcePath;
    OwnedFile source = openOrReport(path, out);
    if (!source)
        return false;
    ResourceFileHeader header;
    if (!readResourceHeader(source.get(), header)) {
        print(out, "%s is a bad resource file\n", path.c_str());
        return false;
    }
    OwnedFile temp =
        createOrReport(tempPath, descriptionText(header), tempIsResourceFile, out, &madeTemp);
    if (!temp)
        return false;
    if (!resourceExists(source.get(), options.type, options.number)) {
        print(out, "Resource type:%4.4s - number %lu not found\n", TypeText(options.type).text,
              wide(options.number));
        return false;
    }
    bool skipped = false;
    ResourceCopy copy(temp, WithoutMemory::fail, out);
    bool copied = forEachResource(
        source.get(), [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
            if (!skipped && entry.type == options.type && entry.number == options.number) {
                skipped = true;  // only the first of equal entries goes
                return true;
            }
            return copy.read(from, entry) && copy.append(entry);
        });
    bool closed = temp.close() == 0;
    if (!copied || !closed) {
        print(out, "Error reading %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

void listResources(const ToolOptions& options, ConsoleOut& out) {
    OwnedFile file = openOrReport(options.resourcePath, out);
    if (!file)
        return;
    ResourceFileHeader header;
    if (!readResourceHeader(file.get(), header)) {
        print(out, "%s is a bad resource file\n", options.resourcePath.c_str());
        return;
    }
    std::string description(descriptionText(header));
    print(out, "Description: %s\n", description.c_str());
    print(out, "%u resource(s)\n", unsigned{header.count});
    out.write("_____________________\n");
    forEachResource(file.get(), [&](ResourceEntryHeader& entry, FileHandle h, std::uint16_t index) {
        std::string detail = detailText(entry.type, h);
        print(out, "Rsrc %4.4u - type:%4.4s - nmbr:%9.9lu - %5.5u bytes %s\n", unsigned{index},
              TypeText(entry.type).text, wide(entry.number), unsigned{entry.size}, detail.c_str());
        return true;
    });
}

bool addResources(const ToolOptions& options, ConsoleOut& out) {
    if (!platform::fileExists(options.resourcePath)) {
        createResourceFile(options.resourcePath, "Resource file created by PAKKER");
    }
    OwnedFile target = openOrReport(options.resourcePath, out);
    if (!target)
        return false;
    OwnedFile source = openOrReport(options.secondPath, out);
    if (!source)
        return false;
    ResourceCopy copy(target, WithoutMemory::leaveOut, out);
    forEachResource(source.get(), [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
        if (!copy.read(from, entry))
            return !copy.failed();  // one left out does not stop the walk
        if (options.numberGiven()) {
            entry.number = options.number;
        } else if (resourceExists(target.get(), entry.type, entry.number)) {
            entry.number = findFreeNumber(target.get(), entry.type);
        }
        TypeText type(entry.type);
        if (resourceExists(target.get(), entry.type, entry.number)) {
            print(out, "Resource type:%4.4s - number %lu exists - not adding\n", type.text,
                  wide(entry.number));
            return true;
        }
        if (!copy.append(entry))
            return false;
        print(out, "Adding resource type:%4.4s - number %9.9lu - size %5.5u bytes\n", type.text,
              wide(entry.number), unsigned{entry.size});
        return true;
    });
    return copy.finish();
}

bool extractResources(const ToolOptions& options, ConsoleOut& out) {
    OwnedFile source = openOrReport(options.resourcePath, out);
    if (!source)
        return false;
    OwnedFile target =
        createOrReport(options.secondPath, "Extracted resource",
                       platform::fileIsSame(options.resourcePath, options.secondPath), out);
    if (!target)
        return false;
    ResourceCopy copy(target, WithoutMemory::leaveOut, out);
    forEachResource(source.get(), [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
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
    ResourceFileHeader header;
    if (!readResourceHeader(target.get(), header))
        header.count = 0;
    print(out, "%u resource(s) extracted\n", unsigned{header.count});
    return copy.finish();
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
    bool madeTemp = false;
    bool replaced = writeReplacement(options, tempPath, tempIsResourceFile, madeTemp, out);
    // The new file takes the place of the old one, permissions included.
    if (replaced && !platform::fileReplace(tempPath, path)) {
        print(out, "Error renaming %s\n", tempPath.c_str());
        replaced = false;
    }
    if (!replaced) {
        // A temporary file made here goes whatever its bits (a umask may have
        // made it read-only); one found under the name is erased as ever.
        if (madeTemp)
            platform::fileDiscard(tempPath);
        else if (!tempIsResourceFile)
            platform::fileErase(tempPath);
        return false;
    }
    print(out, "Resource type:%4.4s - number %lu deleted\n", TypeText(options.type).text,
          wide(options.number));
    return true;
}

}  // namespace resource
