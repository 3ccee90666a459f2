#include "rotor/manual.hpp"

namespace rotor {

namespace {

void sendAndShow(Display& display, Rotor& rotor, const ControlState& state) {
    const Aim aim = aimOf(state);
    command(rotor, aim);
    draw(display, commandTexts(rotor, aim));
}

}  // namespace

void runManualControl(Display& display, Rotor& rotor, ControlState state) {
    for (;;) {
        // Every pass sends the direction again, whatever key ended the last one.
        sendAndShow(display, rotor, state);
        showManualPrompt(display);
        // While no key comes, the rotor's report once a second.
        do {
            tick(rotor);
            draw(display, reportTexts(rotor));
        } while (!keyWithin(display, 1000));
        const Key key = readKey(*display.screen);
        if (key == Key::Esc)
            return;
        if (key == Key::Redraw)
            redraw(display);
        if (applyKey(state, key))
            sendAndShow(display, rotor, state);
    }
}

}  // namespace rotor
