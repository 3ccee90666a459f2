#include "planner/outputfile.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "planner/reasons.hpp"
#include "platform/cp437.hpp"
#include "platform/textfile.hpp"

namespace planner {

using namespace platform::literals;

std::optional<std::string> writeWholeFile(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        // Only the link goes; what it named stays as it was. Should another
        // link be put there meanwhile, the rename below replaces it as well.
        if (!fs::remove(path, error))
            return systemReason(error.value());
    }
    // The name as given: no letter-case search, no link followed.
    platform::FileReplacer file(path, platform::FileReplacer::asGiven);
    file.write(bytes);
    errno = 0;
    if (file.commit())
        return std::nullopt;
    const int why = errno;
    if (fs::is_directory(path, error))
        return std::string("dort steht ein Verzeichnis");
    if (why == 0)
        return std::string("die Datei ist schreibgeschützt"_cp437);
    return systemReason(why);
}

}  // namespace planner
