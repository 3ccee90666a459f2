/*
 * Matches path names to directory entries without regard to ASCII letter case, one component at a
 * time. The path lookups first try the name exactly as given; only when that fails do they split
 * it and walk down from the root or the current directory, each step searching the directory found
 * by the step before. The lookup for writing also lets the last component be missing and passes an
 * existing one through the link follower. The directory index answers from sets filled at
 * construction, or through the path lookup when listing failed.
 */
#include "platform/names.hpp"

#include <limits.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "platform/syscall.hpp"

namespace platform {

namespace {

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Looks at the name itself rather than where a link leads, so a symbolic link whose target is
// missing still counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return linkStatusOf(path, st);
}

std::string join(const std::string& dir, std::string_view name) {
    // An empty `dir` means the current directory; adding a slash here would turn a relative name
    // into an absolute one.
    if (dir.empty())
        return std::string(name);
    if (dir.back() == '/')
        return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// The entry of `dir` that is named `name`, exactly or else without regard to case.
std::optional<std::string> findEntry(const std::string& dir, std::string_view name) {
    std::string exact = join(dir, name);
    if (name == "." || name == ".." || exists(exact))
        return exact;
    DIR* d = openDirectory(dir.empty() ? "." : dir);
    if (d == nullptr)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(d)) {
        if (equalsIgnoringCase(entry->d_name, name)) {
            // Copied before closedir, since the entry's name belongs to the directory stream.
            found = join(dir, entry->d_name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The parts are views into the string given to split(), which must outlive this struct.
struct SplitPath {
    std::string root;  // "/" for an absolute path, empty for a relative one
    std::vector<std::string_view> parts;
};

SplitPath split(const std::string& path) {
    SplitPath result;
    std::string_view rest(path);
    if (!rest.empty() && rest.front() == '/')
        result.root.push_back('/');
    while (!rest.empty()) {
        auto slash = rest.find('/');
        auto part = rest.substr(0, slash);
        // Repeated and trailing slashes give empty parts, which are dropped: "/a//b/" becomes root
        // "/" with parts "a" and "b".
        if (!part.empty())
            result.parts.push_back(part);
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return result;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = foldAscii(c);
    return lower;
}

std::optional<std::string> findExisting(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    if (exists(path))
        return path;
    SplitPath split_path = split(path);
    std::string current = split_path.root;
    for (auto part : split_path.parts) {
        auto next = findEntry(current, part);
        if (!next)
            return std::nullopt;
        // With "data/log.txt" on disk, "DATA/Log.txt" goes from "" to "data" to "data/log.txt".
        current = *next;
    }
    return current;
}

std::optional<std::string> followLinks(const std::string& path) {
    // As many links as the kernel itself follows before it gives up (ELOOP).
    constexpr int maxLinks = 40;
    std::string current = path;
    // Forty links take 41 rounds: the last one only confirms that the chain has ended.
    for (int hops = 0; hops <= maxLinks; ++hops) {
        struct stat st;
        if (!linkStatusOf(current, st) || !S_ISLNK(st.st_mode))
            return current;
        char target[PATH_MAX];
        ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        // readlink neither terminates the text nor reports truncation, so a completely filled
        // buffer is treated as a failure.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return std::nullopt;
        std::string next(target, static_cast<std::size_t>(length));
        if (next.front() != '/') {
            auto slash = current.rfind('/');
            if (slash != std::string::npos)
                next = current.substr(0, slash + 1) + next;
        }
        current = std::move(next);
    }
    return std::nullopt;
}

std::optional<std::string> resolveForWriting(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    if (exists(path))
        return followLinks(path);
    SplitPath split_path = split(path);
    if (split_path.parts.empty())
        return std::nullopt;
    std::string current = split_path.root;
    // Stops before the last component: the directories must exist, the file need not.
    for (std::size_t i = 0; i + 1 < split_path.parts.size(); ++i) {
        auto next = findEntry(current, split_path.parts[i]);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    auto last = split_path.parts.back();
    if (auto existing = findEntry(current, last))
        return followLinks(*existing);
    return join(current, last);
}

DirectoryIndex::DirectoryIndex(const std::string& dir) : dir_(dir) {
    DIR* d = openDirectory(dir);
    if (d == nullptr)
        return;
    while (dirent* entry = ::readdir(d)) add(entry->d_name);
    ::closedir(d);
    listed_ = true;
}

std::string DirectoryIndex::find(const std::string& name) const {
    // Names recorded by add() are not consulted in this case; the disk alone decides.
    if (!listed_) {
        auto found = findExisting(dir_ + "/" + name);
        if (!found)
            return {};
        auto slash = found->rfind('/');
        return slash == std::string::npos ? *found : found->substr(slash + 1);
    }
    if (names_.count(name) != 0)
        return name;
    auto it = byLowerName_.find(lowerAscii(name));
    return it == byLowerName_.end() ? std::string() : it->second;
}

void DirectoryIndex::add(const std::string& name) {
    names_.insert(name);
    // After "Log.txt" and then "LOG.TXT", a search for "log.txt" gives "Log.txt", while "LOG.TXT"
    // is still found exactly through `names_`.
    byLowerName_.emplace(lowerAscii(name), name);  // the first in directory order stays
}

}  // namespace platform
