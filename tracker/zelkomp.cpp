// zelkomp <Satellit>: the position report for a slot, or the info listing.
#include "platform/console.hpp"
#include "tracker/info.hpp"
#include "tracker/report.hpp"
#include "tracker/station/loading.hpp"

namespace {

// Only the first character of the first argument counts; ':' (after '9')
// names a slot that never exists.
int selectedSlot(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0')
        return 0;
    char first = argv[1][0];
    if (first >= '1' && first <= ':')
        return first - '0';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // What the tracker assumed goes to standard error, one line each; a failed
    // write there changes nothing.
    platform::ignoreBrokenPipes();
    platform::ConsoleOut err(2);
    const tracker::Diagnostics warn = [&err](std::string_view line) { err.line(line); };
    tracker::Station station;
    tracker::SatelliteTable table;
    tracker::loadTracking(station, table, ".", warn);

    platform::ConsoleOut out;
    int slot = selectedSlot(argc, argv);
    bool reported = true;
    if (slot == 0 || slot > table.slotCount) {
        tracker::printInfo(table, out);
    } else {
        reported = tracker::printReport(table, slot, station, out, warn);
    }
    err.flush();
    return out.flush() && reported ? 0 : 1;
}
