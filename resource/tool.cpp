#include "resource/tool.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace resource {

using platform::ConsoleOut;
using platform::FileHandle;
using platform::noFileHandle;

namespace {

constexpr const char* banner =
    "PAKKER version 1.3 - Zelkora kit, free software under the MIT licence";

__attribute__((format(printf, 2, 3))) void print(ConsoleOut& out, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        out.write(std::string_view(small, static_cast<std::size_t>(length)));
    } else {
        std::string big(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        big.pop_back();
        out.write(big);
    }
    va_end(again);
}

// A type as a C string for "%4.4s": its bytes up to the first zero.
struct TypeText {
    char text[5]{};
    explicit TypeText(const ResourceType& type) { std::memcpy(text, type.data(), 4); }
};

unsigned long wide(std::uint32_t n) {
    return n;
}

bool isType(const ResourceType& type, const char (&name)[5]) {
    return std::memcmp(type.data(), name, 4) == 0;
}

// A text that runs to its zero byte or to the end of what was read.
std::string textAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    std::string text;
    for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i) {
        text.push_back(static_cast<char>(bytes[i]));
    }
    return text;
}

// The few fields the list shows of the types it knows.
std::string detailText(const ResourceEntryHeader& entry, FileHandle handle) {
    struct Known {
        const char* type;
        std::uint32_t blockSize;
        std::size_t textOffset;
    };
    static const Known blocks[] = {
        {"IFMT", 114, 50}, {"GRAF", 119, 94}, {"PDRV", 72, 45}, {"SCAN", 148, 120}};
    if (isType(entry.type, "FONT")) {
        std::vector<unsigned char> data(815);
        if (platform::fileRead(handle, data.data(), 815) != 815)
            return "Error reading data";
        return textAt(data, 0) + " " + std::to_string(data[34]) + "pt #" + std::to_string(data[33]);
    }
    for (const Known& known : blocks) {
        if (std::memcmp(entry.type.data(), known.type, 4) != 0)
            continue;
        unsigned char skipped[8];
        std::vector<unsigned char> block(known.blockSize);
        bool whole = platform::fileRead(handle, skipped, 8) == 8;
        whole =
            platform::fileRead(handle, block.data(), known.blockSize) == known.blockSize && whole;
        if (!whole)
            return "Error reading data";
        return textAt(block, known.textOffset);
    }
    return {};
}

// The data of the entry the handle stands at; false when it can't all be read.
// Memory that can't be had counts as a failed read.
bool readData(FileHandle handle, const ResourceEntryHeader& entry,
              std::vector<unsigned char>& data) {
    try {
        data.resize(entry.size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return platform::fileRead(handle, data.data(), entry.size) == entry.size;
}

void printHelp(ConsoleOut& out) {
    static const char* const lines[][2] = {
        {"/A", "add specified resource"},     {"/D", "delete specified resource"},
        {"/E", "extract specified resource"}, {"/F<name>", "set second file name"},
        {"/L", "list resources in file"},     {"/N<long>", "set resource number"},
        {"/T<type>", "set resource type"}};
    out.write("Arguments:\tpath to resource file\n");
    for (const auto& line : lines) print(out, "%18s%-10s- %s\n", "", line[0], line[1]);
    out.write("\n");
}

// "/N": an optional sign and decimal digits, taken modulo 2^32 as two's complement.
std::uint32_t parseNumberSwitch(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return negative ? 0u - value : value;
}

}  // namespace

ToolOptions parseArguments(const std::vector<std::string>& args) {
    ToolOptions options;
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] != '/') {
            options.resourcePath = arg;
            continue;
        }
        if (arg.size() < 2)
            continue;
        char letter = arg[1];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        std::string rest = arg.substr(2);
        switch (letter) {
            case 'A':
                options.add = true;
                break;
            case 'D':
                options.remove = true;
                break;
            case 'E':
                options.extract = true;
                break;
            case 'L':
                options.list = true;
                break;
            case 'F':
                options.secondPath = rest;
                break;
            case 'N':
                options.number = parseNumberSwitch(rest);
                break;
            case 'T':
                // Fewer than four characters leave zero bytes behind them.
                options.type = ResourceType{};
                std::memcpy(options.type.data(), rest.data(),
                            std::min<std::size_t>(rest.size(), 4));
                break;
            default:
                break;
        }
    }
    return options;
}

void normalizeResourcePath(std::string& path) {
    std::size_t start = path.find_first_not_of(' ');
    std::string rest = start == std::string::npos ? std::string() : path.substr(start);
    std::string drive;
    if (rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    std::size_t separator = rest.find_last_of("\\/");
    std::string directory =
        separator == std::string::npos ? std::string() : rest.substr(0, separator + 1);
    std::string name = separator == std::string::npos ? rest : rest.substr(separator + 1);
    if (name == "." || name == "..") {
        directory += name;
        name.clear();
    }
    std::size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot, 4);
    if (base.size() > 8)
        base.resize(8);
    if (extension.empty())
        extension = ".RES";
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += '\\';
    path = drive + directory + base + extension;
    for (char& c : path) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

std::string makeTempName(const std::string& resourcePath) {
    return resourcePath.substr(0, resourcePath.find('.')) + ".$$$";
}

void listResources(const ToolOptions& options, ConsoleOut& out) {
    FileHandle handle = openResourceFile(options.resourcePath);
    if (handle == noFileHandle) {
        print(out, "Error opening %s\n", options.resourcePath.c_str());
        return;
    }
    ResourceFileHeader header;
    if (!readResourceHeader(handle, header)) {
        print(out, "%s is a bad resource file\n", options.resourcePath.c_str());
        platform::fileClose(handle);
        return;
    }
    std::string description(descriptionText(header));
    print(out, "Description: %s\n", description.c_str());
    print(out, "%u resource(s)\n", unsigned{header.count});
    out.write("_____________________\n");
    forEachResource(handle, [&](ResourceEntryHeader& entry, FileHandle h, std::uint16_t index) {
        std::string detail = detailText(entry, h);
        print(out, "Rsrc %4.4u - type:%4.4s - nmbr:%9.9lu - %5.5u bytes %s\n", unsigned{index},
              TypeText(entry.type).text, wide(entry.number), unsigned{entry.size}, detail.c_str());
        return true;
    });
    platform::fileClose(handle);
}

bool addResources(const ToolOptions& options, ConsoleOut& out) {
    if (!platform::fileExists(options.resourcePath)) {
        createResourceFile(options.resourcePath, "Resource file created by PAKKER");
    }
    FileHandle target = openResourceFile(options.resourcePath);
    if (target == noFileHandle) {
        print(out, "Error opening %s\n", options.resourcePath.c_str());
        return false;
    }
    FileHandle source = openResourceFile(options.secondPath);
    if (source == noFileHandle) {
        print(out, "Error opening %s\n", options.secondPath.c_str());
        platform::fileClose(target);
        return false;
    }
    bool ok = true;
    std::vector<unsigned char> data;
    forEachResource(source, [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
        try {
            data.resize(entry.size);
        } catch (const std::bad_alloc&) {
            return true;  // no memory for this one: it is left out
        }
        if (platform::fileRead(from, data.data(), entry.size) != entry.size) {
            out.write("Error reading resource data\n");
            ok = false;
            return false;
        }
        if (options.numberGiven()) {
            entry.number = options.number;
        } else if (resourceExists(target, entry.type, entry.number)) {
            entry.number = findFreeNumber(target, entry.type);
        }
        TypeText type(entry.type);
        if (resourceExists(target, entry.type, entry.number)) {
            print(out, "Resource type:%4.4s - number %lu exists - not adding\n", type.text,
                  wide(entry.number));
            return true;
        }
        if (!appendResource(target, entry.type, entry.number, entry.size, data.data())) {
            out.write("Error writing resource data\n");
            ok = false;
            return false;
        }
        print(out, "Adding resource type:%4.4s - number %9.9lu - size %5.5u bytes\n", type.text,
              wide(entry.number), unsigned{entry.size});
        return true;
    });
    platform::fileClose(source);
    // A close can report a write that failed late (a full disk over the network).
    if (platform::fileClose(target) != 0) {
        out.write("Error writing resource data\n");
        ok = false;
    }
    return ok;
}

bool extractResources(const ToolOptions& options, ConsoleOut& out) {
    FileHandle source = openResourceFile(options.resourcePath);
    if (source == noFileHandle) {
        print(out, "Error opening %s\n", options.resourcePath.c_str());
        return false;
    }
    // Creating the destination would empty the resource file itself.
    if (platform::fileIsSame(options.resourcePath, options.secondPath) ||
        !createResourceFile(options.secondPath, "Extracted resource")) {
        print(out, "Error creating %s\n", options.secondPath.c_str());
        platform::fileClose(source);
        return false;
    }
    FileHandle target = openResourceFile(options.secondPath);
    if (target == noFileHandle) {
        print(out, "Error opening %s\n", options.secondPath.c_str());
        platform::fileClose(source);
        return false;
    }
    bool ok = true;
    std::vector<unsigned char> data;
    forEachResource(source, [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
        if (options.typeGiven() && entry.type != options.type)
            return true;
        if (options.numberGiven() && entry.number != options.number)
            return true;
        try {
            data.resize(entry.size);
        } catch (const std::bad_alloc&) {
            return true;
        }
        if (platform::fileRead(from, data.data(), entry.size) != entry.size) {
            out.write("Error reading resource data\n");
            ok = false;
            return false;
        }
        if (!appendResource(target, entry.type, entry.number, entry.size, data.data())) {
            out.write("Error writing resource data\n");
            ok = false;
            return false;
        }
        print(out, "Extracting resource type:%4.4s - number %9.9lu - size %5.5u bytes\n",
              TypeText(entry.type).text, wide(entry.number), unsigned{entry.size});
        return true;
    });
    ResourceFileHeader header;
    if (!readResourceHeader(target, header))
        header.count = 0;
    print(out, "%u resource(s) extracted\n", unsigned{header.count});
    if (platform::fileClose(target) != 0) {
        out.write("Error writing resource data\n");
        ok = false;
    }
    platform::fileClose(source);
    return ok;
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
    std::string tempPath = makeTempName(path);
    TypeText type(options.type);

    // Everything but the resource to delete goes into the temporary file,
    // which then replaces the resource file in one step: the resource file
    // itself is never written, so any failure leaves it as it was.
    // When the temporary name is the resource file's own, it is never erased:
    // that would erase the very file the command was to work on.
    const bool tempIsResourceFile = platform::fileIsSame(tempPath, path);
    auto fail = [&] {
        if (!tempIsResourceFile)
            platform::fileErase(tempPath);
        return false;
    };
    FileHandle source = openResourceFile(path);
    if (source == noFileHandle) {
        print(out, "Error opening %s\n", path.c_str());
        return fail();
    }
    ResourceFileHeader header;
    if (!readResourceHeader(source, header)) {
        print(out, "%s is a bad resource file\n", path.c_str());
        platform::fileClose(source);
        return fail();
    }
    if (tempIsResourceFile) {
        // The temporary name is the resource file's own: creating it would empty it.
        print(out, "Error creating %s\n", tempPath.c_str());
        platform::fileClose(source);
        return false;
    }
    if (!createResourceFile(tempPath, descriptionText(header))) {
        print(out, "Error creating %s\n", tempPath.c_str());
        platform::fileClose(source);
        return fail();
    }
    FileHandle temp = openResourceFile(tempPath);
    if (temp == noFileHandle) {
        print(out, "Error opening %s\n", tempPath.c_str());
        platform::fileClose(source);
        return fail();
    }
    if (!resourceExists(source, options.type, options.number)) {
        print(out, "Resource type:%4.4s - number %lu not found\n", type.text, wide(options.number));
        platform::fileClose(temp);
        platform::fileClose(source);
        return fail();
    }
    bool skipped = false;
    std::vector<unsigned char> data;
    bool copied =
        forEachResource(source, [&](ResourceEntryHeader& entry, FileHandle from, std::uint16_t) {
            if (!skipped && entry.type == options.type && entry.number == options.number) {
                skipped = true;  // only the first of equal entries goes
                return true;
            }
            if (!readData(from, entry, data)) {
                out.write("Error reading resource data\n");
                return false;
            }
            if (!appendResource(temp, entry.type, entry.number, entry.size, data.data())) {
                out.write("Error writing resource data\n");
                return false;
            }
            return true;
        });
    bool closed = platform::fileClose(temp) == 0;
    platform::fileClose(source);
    if (!copied || !closed) {
        print(out, "Error reading %s\n", path.c_str());
        return fail();
    }
    // The new file takes the place of the old one, permissions included.
    if (!platform::fileCopyMode(path, tempPath) || !platform::fileRename(tempPath, path)) {
        print(out, "Error renaming %s\n", tempPath.c_str());
        return fail();
    }
    print(out, "Resource type:%4.4s - number %lu deleted\n", type.text, wide(options.number));
    return true;
}

int runTool(const std::vector<std::string>& args, ConsoleOut& out) {
    out.write(banner);
    out.write("\n");
    out.write(std::string(70, '-'));
    out.write("\n");
    ToolOptions options = parseArguments(args);
    if (options.resourcePath.empty()) {
        printHelp(out);
        return 0;
    }
    normalizeResourcePath(options.resourcePath);
    normalizeResourcePath(options.secondPath);
    if (options.list) {
        listResources(options, out);
        return 0;
    }
    // An add or extract that reported an error is no success.
    if (options.add)
        return addResources(options, out) ? 0 : 1;
    if (options.extract)
        return extractResources(options, out) ? 0 : 1;
    if (options.remove)
        return deleteResource(options, out) ? 0 : 1;
    out.write("Nothing to do.\n");
    return 0;
}

}  // namespace resource
