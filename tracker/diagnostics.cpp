/*
 * Swaps control bytes for "?", compared as unsigned so that bytes from 0x80 survive.
 */
#include "tracker/diagnostics.hpp"

namespace tracker {

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    }
    return shown;
}

}  // namespace tracker
