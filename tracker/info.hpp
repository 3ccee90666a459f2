// The info listing, and the texts it shares with the position report.
#pragma once

#include <string_view>

#include "common/identity.hpp"
#include "platform/console.hpp"
#include "tracker/model/types.hpp"

namespace tracker {

inline constexpr std::string_view titleText = "Zelkora-Kompakt";
inline constexpr std::string_view versionText = "1.3";
// The banner's and the info listing's maker notice is the kit's one.
using common::makerNotice;

// "Satellit N ist NAME", a line for each loaded slot.
void printSlotLines(const SatelliteTable& table, platform::ConsoleOut& out);

// The loaded satellites and the syntax line.
void printInfo(const SatelliteTable& table, platform::ConsoleOut& out);

}  // namespace tracker
