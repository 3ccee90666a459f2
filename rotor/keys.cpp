/*
 * Turns the one or two codes the screen delivers for a key into one Key. readKey() settles a
 * nonzero code itself; after a 0 it reads a second code and leaves it to extendedKey().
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
    if (code != extendedPrefix)
        return Key::Other;
    // The second code has to be taken now: left waiting, it would pass for the next key, and a 27
    // would act as Esc. 72 means Up only behind a 0.
    return extendedKey(screen.readKey());
}

bool isCursorKey(Key key) {
    return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
}

}  // namespace rotor
