/*
 * Turns the screen's key codes into one Key, reading a second code only when the first is 0. Plain
 * and extended codes are matched apart, because they share numbers: a plain H is 72 and becomes
 * Other, while 0 followed by 72 is Up.
 */
#include "rotor/keys.hpp"

namespace rotor {

namespace {

// The codes as the keyboard gives them.
constexpr int escCode = 27;
constexpr int ctrlLCode = 12;
constexpr int extendedPrefix = 0;
constexpr int upCode = 72;
constexpr int leftCode = 75;
constexpr int rightCode = 77;
constexpr int downCode = 80;
constexpr int pageUpCode = 73;
constexpr int pageDownCode = 81;
constexpr int plusCode = '+';
constexpr int minusCode = '-';

}  // namespace

Key extendedKey(int code) {
    switch (code) {
        case upCode:
            return Key::Up;
        case downCode:
            return Key::Down;
        case leftCode:
            return Key::Left;
        case rightCode:
            return Key::Right;
        case pageUpCode:
            return Key::PageUp;
        case pageDownCode:
            return Key::PageDown;
        default:
            return Key::Other;  // 27 among them: an extended code, not the Esc key
    }
}

Key readKey(platform::TextScreen& screen) {
    int code = screen.readKey();
    if (code == escCode)
        return Key::Esc;
    if (code == ctrlLCode)
        return Key::Redraw;
    if (code == plusCode)
        return Key::Plus;
    if (code == minusCode)
        return Key::Minus;
    if (code != extendedPrefix)
        return Key::Other;
    // The second code is read even if it ends as Other; left waiting, it would pass for a plain
    // key next time, a 43 for Plus.
    return extendedKey(screen.readKey());
}

bool isCursorKey(Key key) {
    return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
}

}  // namespace rotor
