// Writing one of the planner's image files whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace planner {

// What a symbolic link standing at the file's name means.
enum class LinkRule {
    Follow,       // the file the link names gets the content, the link stays (a file the
                  // user named, as the kit replaces its data files)
    ReplaceName,  // the link itself is replaced by the new file: an output whose name the
                  // program made, in a directory others may write, never leads out of it
};

// Writes `bytes` to `path` through a temporary file beside it and a rename,
// so that a failure leaves no half file and an older one as it was. Empty
// when written; otherwise why not, one German phrase (CP437) without the path.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes,
                                          LinkRule rule);

}  // namespace planner
