// Each Hamlib device, rotor or rig, driven from a thread of its own, so that
// the screen and the keys never wait for a device: a daemon that stalls, a
// cable pulled, a connect() that the kernel lets wait for two minutes hold
// up that device's thread and nothing else. The screen's loop puts what it
// wants into a small mailbox (the latest direction, the latest range rate)
// and takes the latest state out of it; the thread makes the Hamlib calls.
//
// Why threads and not only Hamlib's timeouts: those cover reading and
// writing (bounded in rotor/hamlib_common.hpp), but Hamlib's network client
// connects with a blocking connect() that no setting bounds.
//
// A thread caught in a call at the end is not waited for beyond a moment:
// the program ends around it, and its device with the process.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "rotor/hamlib_common.hpp"
#include "rotor/radio.hpp"
#include "rotor/rotor_kind.hpp"
#include "rotor/station.hpp"

namespace rotor {

// How long the start waits for a device's first open, ms: Hamlib's own
// answer (refused, no answer) comes within its bounded timeouts; a device
// still silent then is taken up while the screen runs.
inline constexpr int startWaitMs = 6000;
// After how long a call that has not come back means a device that does not
// answer, for the screen, ms: longer than one timed-out read.
inline constexpr int stalledAfterMs = 3000;
// How long the end waits for a device's thread, ms.
inline constexpr int endWaitMs = 400;
// How often a device is asked where it stands, and opened again after a
// failure, ms.
inline constexpr int devicePeriodMs = 1000;

namespace worker {

// Milliseconds of the machine's own steady clock, read from the kernel: a
// clock moved by faketime (the follow mode's tests, a user's look at another
// moment) neither stops nor hurries a device's timeouts.
long long realMs();

// One thread's wake-up: signalled by the other side, waited for with a
// timeout that counts in real time (an eventfd, polled). A signal given
// before the wait is not lost.
class Signal {
  public:
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void give();
    // Waits up to `timeoutMs`; true when signalled.
    bool wait(int timeoutMs);

  private:
    int fd_ = -1;
};

// What both kinds of thread share with their owner. The fields are guarded
// by `mutex`; the signals need no lock.
struct Mailbox {
    std::mutex mutex;
    Signal toThread;  // work to do, or the end
    Signal toOwner;   // news: the first open came back, the thread ended
    bool stopAsked = false;
    bool ended = false;                    // the thread has finished
    std::optional<long long> busySinceMs;  // a Hamlib call under way since then (realMs)
};

// Whole seconds a call has been under way, once that is longer than
// stalledAfterMs; nothing otherwise. `mailbox.mutex` held.
std::optional<long> stalledSeconds(const Mailbox& mailbox);

// Waits on `signal` until `done()` (called with `mailbox.mutex` held) is
// true, at most `timeoutMs`; returns `done()`.
template <class Done>
bool waitUntil(Mailbox& mailbox, Signal& signal, int timeoutMs, Done&& done) {
    const long long deadline = realMs() + timeoutMs;
    for (;;) {
        {
            std::lock_guard lock(mailbox.mutex);
            if (done())
                return true;
        }
        const long long left = deadline - realMs();
        if (left <= 0)
            return false;
        signal.wait(static_cast<int>(left < 1000 ? left : 1000));
    }
}

// The owner's end of a thread: asks it to end, waits up to endWaitMs, joins
// it, or else leaves it running to the end of the process.
void stopThread(Mailbox& mailbox, std::thread& thread);

}  // namespace worker

// A Hamlib rotor as its thread last saw it.
struct RotorWorkerState {
    bool openEnded = false;  // the first open has come back
    HamlibOpenResult openResult = HamlibOpenResult::NoAnswer;
    bool everOpened = false;  // ready once at least: make, model and limits known
    bool connected = false;   // open and answering
    std::string reason;       // Hamlib's words for the last failure
    std::optional<RotorPosition> reported;
    std::string modelName;
    RotorLimits limits;
    std::optional<long> stalledSeconds;  // a call that has not come back for that long
};

class RotorWorker {
  public:
    // Starts the thread, which opens the rotor of `modelText` on `port` at
    // `baudText` (as HamlibRotor::open), and then, until the end, sends the
    // latest direction, asks once a second where the rotor stands, and opens
    // it again a second after a failure.
    RotorWorker(const std::string& modelText, const std::string& port, const std::string& baudText);
    ~RotorWorker();
    RotorWorker(const RotorWorker&) = delete;
    RotorWorker& operator=(const RotorWorker&) = delete;

    // True when the first open came back within `timeoutMs`.
    bool waitForOpen(int timeoutMs);
    RotorWorkerState state() const;
    // The direction to send, in the rotor's coordinates; the latest counts.
    void post(const RotorPosition& direction);
    // Ends the thread (see worker::stopThread); done by the destructor too.
    void stop();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

// The rotor behind `worker`, open already, as a rotor kind: as hamlibKind,
// its calls made by the worker's thread.
RotorKind workerKind(RotorWorker& worker);

// A Hamlib rig and the radio it tunes, from a thread of its own.
class RigWorker {
  public:
    // Starts the thread, which opens the rig of the station file's RIG,
    // RIGPORT and RIGBAUD and then tunes `radio` (its kind and device are the
    // thread's own) for each range rate posted.
    RigWorker(const RotorSettings& settings, Radio radio);
    ~RigWorker();
    RigWorker(const RigWorker&) = delete;
    RigWorker& operator=(const RigWorker&) = delete;

    // True when the first open came back within `timeoutMs`; `result` and
    // `reason` then say how it went.
    bool waitForOpen(int timeoutMs, HamlibOpenResult& result, std::string& reason);
    // The rate to tune for, km/s, whether it is the next AOS's, and the
    // offsets the keys have set (Hz at the ground); taken up by the thread
    // at once (tuneRadio), the latest counting.
    void post(long double rangeRateKmPerS, bool forRise, const tracker::FrequencyOffsets& offsets);
    // The radio as last tuned, for the screen: no functions of its own; its
    // status row says so when the rig has not answered for a while.
    Radio shown() const;
    void stop();

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace rotor
