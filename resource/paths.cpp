/*
 * Builds and tests path names by string work; only namesAbsolutePath looks at the disk.
 * normalizeResourcePath splits a path into drive, directory and name, completes the parts and
 * joins them again.
 */
#include "resource/paths.hpp"

#include "platform/names.hpp"

namespace resource {

namespace {

constexpr const char* defaultExtension = ".RES";
constexpr const char* tempExtension = ".$$$";

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void normalizeResourcePath(std::string& path) {
    std::size_t start = path.find_first_not_of(' ');
    std::string rest = start == std::string::npos ? std::string() : path.substr(start);
    std::string drive;
    // Taken off first, so that "c:fonts" splits into "c:" and "fonts" and ends as "C:FONTS.RES".
    if (rest.size() >= 2 && rest[1] == ':' && isAsciiLetter(rest[0])) {
        drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    std::size_t separator = rest.find_last_of("\\/");
    std::string directory =
        separator == std::string::npos ? std::string() : rest.substr(0, separator + 1);
    std::string name = separator == std::string::npos ? rest : rest.substr(separator + 1);
    // As a directory, ".." gets a separator and an empty name below: "..\.RES".
    if (name == "." || name == "..") {
        directory += name;
        name.clear();
    }
    // The name is kept whole: cut to 8.3, two different names became one file.
    if (name.find('.') == std::string::npos)
        name += defaultExtension;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += '\\';
    path = drive + directory + name;
    // Only ASCII letters change, whatever the locale; bytes above 127 stay as they are.
    for (char& c : path) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

bool namesAbsolutePath(const std::string& arg) {
    std::size_t separator = arg.find_last_of("\\/");
    // A lone leading '/' leaves no directory to look up, so "/F" is ruled out here.
    if (arg.empty() || arg[0] != '/' || separator == 0 || separator == std::string::npos)
        return false;
    std::string directory = arg.substr(0, separator);
    for (char& c : directory) {
        if (c == '\\')
            c = '/';
    }
    return platform::findExisting(directory).has_value();
}

std::string makeTempName(const std::string& resourcePath) {
    // Without a dot, find gives npos and substr keeps the whole path.
    return resourcePath.substr(0, resourcePath.find('.')) + tempExtension;
}

}  // namespace resource
