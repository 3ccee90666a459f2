#include "resource/paths.hpp"

namespace resource {

namespace {

constexpr std::size_t baseNameLength = 8;
constexpr std::size_t extensionLength = 4;  // the dot and three characters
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
    if (rest.size() >= 2 && rest[1] == ':' && isAsciiLetter(rest[0])) {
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
    std::string extension =
        dot == std::string::npos ? std::string() : name.substr(dot, extensionLength);
    if (base.size() > baseNameLength)
        base.resize(baseNameLength);
    if (extension.empty())
        extension = defaultExtension;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += '\\';
    path = drive + directory + base + extension;
    for (char& c : path) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

std::string makeTempName(const std::string& resourcePath) {
    return resourcePath.substr(0, resourcePath.find('.')) + tempExtension;
}

}  // namespace resource
