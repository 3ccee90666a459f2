// What the Hamlib rotor and the Hamlib rig share: Hamlib's trace, kept off
// the terminal (Hamlib writes it to standard error unless a callback takes
// it, which would spoil the full screen), and the reason of a failure in
// Hamlib's words from it. Hamlib has one trace callback for rigs and rotors
// alike, so it is set here once for both.
#pragma once

#include <string>

namespace rotor {

// How opening a Hamlib rotor or rig went.
enum class HamlibOpenResult {
    Ready,
    UnknownModel,  // the model number is no number, or Hamlib does not know it
    BadPort,       // Hamlib refuses the port
    BadBaud,       // the serial speed is no whole number, or Hamlib refuses it
    NotReachable,  // the device or the daemon cannot be opened
    NoAnswer,      // opened, but the device does not answer
};

// What a device made of one setting: taken; refused, answered that it cannot
// do it (a mode it lacks), which is no failure of the connection; or failed.
enum class SettingAnswer { Taken, Refused, Failed };

}  // namespace rotor

namespace rotor::hamlib {

// Sets the callback that keeps the trace (once; later calls do nothing).
void keepTraceOffScreen();

// Forgets the trace of the calls before: called before each Hamlib call.
void clearTrace();

// Hamlib's reason for the failure with result `code` (a Hamlib error code,
// negative or not): its last error or warning since clearTrace, else its
// text for the code; the operating system's words added where it quoted them.
std::string reasonFor(int code);

// Whether result `code` is the device's answer that it cannot do what was
// asked (a value it does not take, a function it lacks, a command it turns
// down, a VFO it cannot address), as against a failure to reach it.
bool isRefusal(int code);

}  // namespace rotor::hamlib
