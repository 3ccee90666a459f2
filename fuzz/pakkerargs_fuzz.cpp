// pakker's command line: the arguments (split at zero bytes and line ends),
// the DOS-style resource path and the temporary name formed from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "resource/tool.hpp"

namespace {

using namespace resource;

bool hasLowerCase(const std::string& s) {
    for (char c : s) {
        if (c >= 'a' && c <= 'z')
            return true;
    }
    return false;
}

void checkPath(std::string path) {
    const std::string given = path;
    normalizeResourcePath(path);
    FUZZ_CHECK(!path.empty() && !hasLowerCase(path));
    FUZZ_CHECK(path.size() <= given.size() + 5);  // ".RES" and a separator at most
    // The last component keeps the whole name, with ".RES" when it has no dot.
    std::size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    FUZZ_CHECK(name.find('.') != std::string::npos);
    std::size_t givenSeparator = given.find_last_of("\\/");
    if (givenSeparator != std::string::npos) {
        std::string givenName = given.substr(givenSeparator + 1);
        if (givenName != "." && givenName != "..") {
            std::string whole = givenName;
            for (char& c : whole) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            if (whole.find('.') == std::string::npos)
                whole += ".RES";
            FUZZ_CHECK(name == whole);  // never cut
        }
    }
    std::string again = path;
    normalizeResourcePath(again);
    FUZZ_CHECK(again == path);

    std::string temp = makeTempName(path);
    FUZZ_CHECK(temp.size() >= 4 && temp.compare(temp.size() - 4, 4, ".$$$") == 0);
    FUZZ_CHECK(temp.size() <= path.size() + 4);
    FUZZ_CHECK(temp.find('.') == temp.size() - 4);
    FUZZ_CHECK(path.compare(0, temp.size() - 4, temp, 0, temp.size() - 4) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n') {
            args.emplace_back();
        } else {
            args.back().push_back(c);
        }
    }
    // Without a look at the disk every argument that begins with '/' is a switch.
    ToolOptions options = parseArguments(args, nullptr);

    // The last argument that is no switch is the path; the last /F, /N and /T count.
    std::string path;
    for (const std::string& a : args) {
        if (a.empty() || a[0] != '/')
            path = a;
    }
    FUZZ_CHECK(options.resourcePath == path);
    bool add = false, list = false, extract = false, remove = false;
    std::string lastF;
    bool anyF = false;
    for (const std::string& a : args) {
        if (a.size() < 2 || a[0] != '/')
            continue;
        char letter = a[1];
        add |= letter == 'A' || letter == 'a';
        list |= letter == 'L' || letter == 'l';
        extract |= letter == 'E' || letter == 'e';
        remove |= letter == 'D' || letter == 'd';
        if (letter == 'F' || letter == 'f') {
            lastF = a.substr(2);
            anyF = true;
        }
    }
    FUZZ_CHECK(options.secondPath == (anyF ? lastF : std::string()));
    FUZZ_CHECK(options.add == add && options.list == list && options.extract == extract &&
               options.remove == remove);

    checkPath(options.resourcePath);
    checkPath(options.secondPath);

    // A first argument the path test accepts is the path, unless a later one is.
    ToolOptions firstIsPath =
        parseArguments(args, [](const std::string& arg) { return arg.size() > 2; });
    bool laterPath = std::any_of(args.begin() + 1, args.end(),
                                 [](const std::string& a) { return a.empty() || a[0] != '/'; });
    if (args[0].size() > 2 && args[0][0] == '/' && !laterPath)
        FUZZ_CHECK(firstIsPath.resourcePath == args[0]);
    return 0;
}
