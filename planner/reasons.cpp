/*
 * Maps an errno value to a short German phrase in CP437 with a single switch, where values that
 * mean the same to a reader share one phrase.
 */
#include "planner/reasons.hpp"

#include <cerrno>

#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

std::string systemReason(int errnoValue) {
    switch (errnoValue) {
        case EACCES:
        case EPERM:
            return "keine Berechtigung";
        case EEXIST:
            return "dort steht schon eine Datei";
        case ENOENT:
            return "das Verzeichnis fehlt";
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Verzeichnis";
        case EISDIR:
            return "dort steht ein Verzeichnis";
        case ENOSPC:
            // The umlaut takes several bytes in UTF-8 but one in CP437, hence the literal suffix;
            // the phrases without it are plain ASCII, the same in both.
            return std::string("kein Platz mehr auf dem Datenträger"_cp437);
#if defined(EDQUOT)
        // Guarded because not every platform defines this value.
        case EDQUOT:
            return std::string("das Kontingent auf dem Datenträger ist erschöpft"_cp437);
#endif
        case EROFS:
            return "das Dateisystem ist nur lesbar";
        case ENAMETOOLONG:
            return "der Name ist zu lang";
        case ELOOP:
            return "zu viele symbolische Verweise";
        case EIO:
            return "Ein-/Ausgabefehler";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ENOMEM:
            return "zu wenig Speicher";
        default:
            break;
    }
    // Zero lands here too, as "Systemfehler 0".
    return "Systemfehler " + std::to_string(errnoValue);
}

}  // namespace planner
