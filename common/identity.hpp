// Who made the kit, as the programs' banners and listings say it.
#pragma once

#include <string_view>

namespace common {

// The maker notice of every German banner, after the program's name and
// version (plain ASCII, the same in CP437).
inline constexpr std::string_view makerNotice = "(c) Zelkora-Projekt, MIT-Lizenz";

}  // namespace common
