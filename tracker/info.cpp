/*
 * Writes the info listing to the console as text lines, printInfo setting its title and syntax
 * line around the satellites from printSlotLines.
 */
#include "tracker/info.hpp"

#include <string>

namespace tracker {

void printSlotLines(const SatelliteTable& table, platform::ConsoleOut& out) {
    // Slots count from 1, so slotCount is itself the last index; at 0 nothing is printed.
    for (int slot = 1; slot <= table.slotCount; ++slot) {
        out.line("Satellit " + std::to_string(slot) + " ist " +
                 table.slots[static_cast<std::size_t>(slot)].name);
    }
}

void printInfo(const SatelliteTable& table, platform::ConsoleOut& out) {
    out.line();
    out.line("Infos zu " + std::string(titleText) + " v" + std::string(versionText) + ":     " +
             std::string(makerNotice));
    out.line();
    printSlotLines(table, out);
    out.line();
    out.line("Syntax: ZELKOMP <Satellit>");
    out.line();
}

}  // namespace tracker
