// File names as DOS saw them: matched without regard to ASCII letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// The path of an existing file or directory that matches `path` component by
// component: an exact match first, otherwise the first directory entry whose
// name equals the component without regard to ASCII case.
std::optional<std::string> findExisting(const std::string& path);

// Where a file named `path` is to be created or replaced: its directory found
// as by findExisting, its last component matched the same way when such a
// file exists, and kept as given otherwise. A symbolic link found there is
// followed (see followLinks): what is replaced is the file the link names,
// and the link stays. Empty when the directory is missing or the links go
// round in a circle.
std::optional<std::string> resolveForWriting(const std::string& path);

// `path` itself when it is no symbolic link; otherwise the file its link
// (and the links that link leads to) finally names, whether that exists or
// not, a relative link read from the link's own directory. Empty when the
// chain does not end within 40 links. For a writer that replaces a file by
// renaming a new one over it: renamed over the link itself, the new file
// would take the link's place and leave the file it named stale.
std::optional<std::string> followLinks(const std::string& path);

// Equal without regard to ASCII letter case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// `text` with the ASCII letters A to Z turned into a to z; every other byte,
// CP437 letters included, as it was.
std::string lowerAscii(std::string_view text);

// The names in one directory, read once, so that a program that looks up
// many names there (one per data set it writes) does not search the
// directory for each: the same answers as findExisting gives for a name in
// that directory, as long as only this program changes it.
class DirectoryIndex {
  public:
    // Reads the entries of `dir` once, in the order the directory delivers
    // them. A directory that cannot be read leaves the index unlisted.
    explicit DirectoryIndex(const std::string& dir = ".");

    // The entry for `name` as it is written on disk: the exact name when it
    // is there, else the first entry in directory order that equals it
    // without regard to ASCII case; empty when there is none. An unlisted
    // index looks the name up in the directory on disk (findExisting), every
    // time, and answers in the same form.
    std::string find(const std::string& name) const;
    // Records a file the program has just created under `name`; an entry
    // that was there first keeps its place for its other letter cases.
    void add(const std::string& name);
    // False when the directory could not be read.
    bool listed() const { return listed_; }

  private:
    std::string dir_;
    bool listed_ = false;
    std::unordered_set<std::string> names_;
    std::unordered_map<std::string, std::string> byLowerName_;
};

}  // namespace platform
