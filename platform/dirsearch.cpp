/*
 * Walks a directory one entry at a time, filtering by name first and then asking what kind of file
 * stands there. Both ways of asking advance the same directory stream, so an entry passed over by
 * one is lost to the other.
 */
#include "platform/dirsearch.hpp"

#include <cstring>

#include "platform/names.hpp"
#include "platform/syscall.hpp"

namespace platform {

SatFileSearch::SatFileSearch(const std::string& dir) : dir_(dir), handle_(openDirectory(dir)) {}

SatFileSearch::~SatFileSearch() {
    if (handle_ != nullptr)
        ::closedir(handle_);
}

std::optional<std::string> SatFileSearch::next() {
    while (auto entry = nextEntry()) {
        if (entry->kind == FileKind::Regular)
            return std::move(entry->path);
    }
    return std::nullopt;
}

std::optional<SatFileEntry> SatFileSearch::nextEntry() {
    // A directory that could not be opened reads as an empty one.
    if (handle_ == nullptr)
        return std::nullopt;
    while (dirent* entry = ::readdir(handle_)) {
        std::string_view name(entry->d_name);
        // The length test also keeps the substr below in range; "A.SAT" is the shortest match.
        if (name.size() <= 4 || name.front() == '.')
            continue;  // hidden, or ".SAT" alone
        if (!equalsIgnoringCase(name.substr(name.size() - 4), ".SAT"))
            continue;
        std::string path = dir_ == "." ? std::string(name) : dir_ + "/" + std::string(name);
        FileKind kind = fileKindAt(path);
        if (kind == FileKind::Missing)
            continue;  // gone since the directory listed it
        return SatFileEntry{path, kind};
    }
    return std::nullopt;
}

}  // namespace platform
