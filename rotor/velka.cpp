// velka: calibration display and manual control of an antenna rotor on the
// rotor interface IF-100/PC. No arguments; cursor keys and Esc.
#include "rotor/control.hpp"

int main() { return rotor::runRotorUtility(); }
