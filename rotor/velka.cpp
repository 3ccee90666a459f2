// velka: calibration display and manual control of an antenna rotor on the
// rotor interface IF-100/PC. No arguments; cursor keys and Esc.
#include "platform/standard_options.hpp"
#include "rotor/control.hpp"

namespace {

// The answer to --help: velka has no help text of its own.
constexpr std::string_view usage =
    "Aufruf: velka\n"
    "Abgleich und Handsteuerung des Antennenrotors nach SAT.DAT im aktuellen\n"
    "Verzeichnis: Cursortasten drehen um ein Grad, ESC beendet.\n";

}  // namespace

int main(int argc, char** argv) {
    if (auto status = platform::answerStandardOption(argc, argv, {"velka", nullptr, usage}))
        return *status;
    return rotor::runRotorUtility();
}
