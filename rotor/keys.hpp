// The keys velka acts on, as one set: the screen delivers a key as DOS did
// (an extended key as 0, then its code); here that becomes one Key.
#pragma once

#include "platform/screen/screen.hpp"

namespace rotor {

enum class Key {
    Up,
    Down,
    Left,
    Right,
    Esc,
    Redraw,    // Ctrl-L
    PageUp,    // Bild auf
    PageDown,  // Bild ab
    Plus,      // +
    Minus,     // -
    Other,     // any other key, plain or extended
};

// The key of an extended code (the code behind the 0).
Key extendedKey(int code);

// The next key on `screen`, waiting for it; both codes of an extended key.
Key readKey(platform::TextScreen& screen);

bool isCursorKey(Key key);

}  // namespace rotor
