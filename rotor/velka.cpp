// velka: calibration display and manual control of an antenna rotor, on the
// rotor interface IF-100/PC or through Hamlib; with a slot digit as its only
// argument it follows that satellite. Cursor keys and Esc.
#include <cstdio>

#include "platform/standard_options.hpp"
#include "rotor/control.hpp"

namespace {

// The answer to --help: velka has no help text of its own.
constexpr std::string_view usage =
    "Aufruf: velka             Abgleich und Handsteuerung des Antennenrotors\n"
    "        velka <Satellit>  dem Satelliten in Platz 1 bis 9 folgen\n"
    "Einstellungen aus SAT.DAT im aktuellen Verzeichnis: Cursortasten drehen\n"
    "um einen Schritt, ESC beendet.\n";

// The one line for a command line velka cannot take (standard error).
constexpr std::string_view misuse =
    "Aufruf: velka [<Satellit>], <Satellit> ist eine Ziffer 1 bis 9.";

}  // namespace

int main(int argc, char** argv) {
    if (auto status = platform::answerStandardOption(argc, argv, {"velka", nullptr, usage}))
        return *status;
    int slot = 0;
    if (argc == 2 && argv[1][0] >= '1' && argv[1][0] <= '9' && argv[1][1] == '\0') {
        slot = argv[1][0] - '0';
    } else if (argc != 1) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(misuse.size()), misuse.data());
        return 2;
    }
    return rotor::runRotorUtility(slot);
}
