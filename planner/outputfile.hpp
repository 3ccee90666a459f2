// Writing one of the planner's pictures whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace planner {

// Writes `bytes` to `path` through a temporary file beside it and a rename,
// so that a failure leaves no half file and an older one as it was. The
// pictures are new outputs, not the kit's data files: a symbolic link at
// `path` is replaced by the new file, never followed, so that a link planted
// in a shared directory leads no write out of it. Empty when written;
// otherwise why not, one German phrase (CP437) without the path.
std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace planner
