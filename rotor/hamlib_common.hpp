// What the Hamlib rotor and the Hamlib rig share: Hamlib's trace, kept off
// the terminal (Hamlib writes it to standard error unless a callback takes
// it, which would spoil the full screen), the reason of a failure in
// Hamlib's words from it, and the one way every Hamlib call is made.
//
// Each Hamlib device is driven from a thread of its own (rotor/hamlib_worker.hpp),
// so Hamlib is called from several threads at once. Hamlib has one trace
// callback for the whole process; it is set once, before any device is
// opened, and what it hears is kept per thread, so that each call gets the
// reason of its own failure, never that of the other device's call.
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

// True for the results that opening again cannot change: the station file
// names something Hamlib does not take.
bool isSettingFault(HamlibOpenResult result);

// What a device made of one setting: taken; refused, answered that it cannot
// do it (a mode it lacks), which is no failure of the connection; or failed.
enum class SettingAnswer { Taken, Refused, Failed };

}  // namespace rotor

namespace rotor::hamlib {

// Sets the callback that keeps the trace and the trace's level, once for the
// process (later calls do nothing); safe from any thread.
void keepTraceOffScreen();

// How long Hamlib waits for one answer, and how often it asks again, at most:
// a device that does not answer holds its thread for a few seconds a call,
// not for the model's own timeouts (the network client's 10 s, five times).
// ms; the program's own choice
inline constexpr int longestTimeoutMs = 2000;
inline constexpr int mostRetries = 1;

// Forgets the calling thread's trace of the calls before.
void clearTrace();

// Hamlib's reason for the failure with result `code` (a Hamlib error code,
// negative or not): the calling thread's last error or warning since
// clearTrace, else Hamlib's text for the code; the operating system's words
// added where it quoted them.
std::string reasonFor(int code);

// One Hamlib call: the calling thread's trace cleared, `call` made; when its
// result (a Hamlib code) is not RIG_OK, `reason` becomes Hamlib's reason for
// it (reasonFor). Returns the code.
template <class Call>
int call(std::string& reason, Call&& hamlibCall) {
    clearTrace();
    const int code = hamlibCall();
    if (code != 0)
        reason = reasonFor(code);
    return code;
}

// Whether result `code` is the device's answer that it cannot do what was
// asked (a value it does not take, a function it lacks, a command it turns
// down, a VFO it cannot address), as against a failure to reach it.
bool isRefusal(int code);

}  // namespace rotor::hamlib
