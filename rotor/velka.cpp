// velka: calibration display and manual control of an antenna rotor, on the
// rotor interface IF-100/PC or through Hamlib; with a slot digit as its only
// argument it follows that satellite. Cursor keys and Esc.
#include "rotor/control.hpp"

int main(int argc, char** argv) {
    int slot = 0;
    if (argc == 2 && argv[1][0] >= '1' && argv[1][0] <= '9' && argv[1][1] == '\0')
        slot = argv[1][0] - '0';
    return rotor::runRotorUtility(slot);
}
