#include "resource/records.hpp"

#include <vector>

namespace resource {

namespace {

bool isType(const ResourceType& type, std::string_view name) {
    return std::string_view(type.data(), type.size()) == name;
}

// Reads `n` bytes from the current position; false when fewer arrive or the
// resource, `size` bytes, holds fewer.
bool readBytes(FileHandle handle, std::size_t n, std::uint16_t size,
               std::vector<unsigned char>& bytes) {
    if (n > size)
        return false;
    bytes.resize(n);
    return platform::fileRead(handle, bytes.data(), static_cast<std::uint32_t>(n)) == n;
}

// A text that runs to its zero byte or to the end of what was read.
std::string textAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    std::string text;
    for (std::size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i) {
        text.push_back(static_cast<char>(bytes[i]));
    }
    return text;
}

constexpr const char* readError = "Error reading data";

}  // namespace

std::string detailText(const ResourceType& type, std::uint16_t size, FileHandle data) {
    std::vector<unsigned char> bytes;
    if (isType(type, fontType)) {
        if (!readBytes(data, fontHeadSize, size, bytes))
            return readError;
        return textAt(bytes, fontNameOffset) + " " + std::to_string(bytes[fontPointSizeOffset]) +
               "pt #" + std::to_string(bytes[fontNumberOffset]);
    }
    for (const NamedBlockLayout& block : namedBlocks) {
        if (!isType(type, block.type))
            continue;
        if (!readBytes(data, blockPrefixSize + block.blockSize, size, bytes))
            return readError;
        return textAt(bytes, blockPrefixSize + block.nameOffset);
    }
    return {};
}

}  // namespace resource
