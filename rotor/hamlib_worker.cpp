/*
 * Runs each Hamlib device in a thread of its own, so that a call that hangs does not hold up the
 * program. Owner and thread share a mailbox: the owner writes the newest order and raises a
 * counter under the mutex, then signals; the thread copies the order, calls Hamlib without the
 * mutex, and puts the outcome back for the owner to read. The rotor's thread also asks for the
 * position and reopens a lost rotor by the clock, while the rig's thread works only when a rate is
 * posted. The mailbox notes when a call began, from which readers work out a stall.
 */
#include "rotor/hamlib_worker.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "rotor/hamlib_rotor.hpp"
#include "rotor/rig.hpp"

namespace rotor {

namespace worker {

long long realMs() {
    // The system call itself: a preloaded faketime answers clock_gettime()
    // with its own time, not this.
    timespec now{};
    ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
    // Whole milliseconds: 12 s and 345678901 ns give 12345. The seconds are widened before they
    // are multiplied, so the product cannot overflow a narrower time_t.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

Signal::Signal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Signal::~Signal() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Adds one to the eventfd's counter. The signal carries no data, so whatever it announces must be
// in the mailbox before it is given.
void Signal::give() {
    const std::uint64_t one = 1;
    // A full counter is signalled already.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

// True when the signal was given, false after the timeout or when poll fails. Reading takes the
// whole counter and sets it to zero, so three signals given before the read end one wait, not
// three; the waiter therefore has to look at the mailbox to learn what changed.
bool Signal::wait(int timeoutMs) {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) != 1)
        return false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
    return true;
}

// The caller holds the mailbox's mutex, as busySinceMs is written by the thread. Seconds are cut,
// not rounded: a call under way for 7900 ms, if that is past stalledAfterMs, counts as 7.
std::optional<long> stalledSeconds(const Mailbox& mailbox) {
    if (!mailbox.busySinceMs)
        return std::nullopt;
    const long long ms = realMs() - *mailbox.busySinceMs;
    if (ms < stalledAfterMs)
        return std::nullopt;
    return static_cast<long>(ms / 1000);
}

void stopThread(Mailbox& mailbox, std::thread& thread) {
    // A thread already joined or detached is not joinable, so an explicit stop followed by the
    // destructor's is harmless.
    if (!thread.joinable())
        return;
    {
        std::lock_guard lock(mailbox.mutex);
        mailbox.stopAsked = true;
    }
    mailbox.toThread.give();
    // A thread still inside a call holds what it works on itself (a shared
    // pointer); it ends with the process.
    if (waitUntil(mailbox, mailbox.toOwner, endWaitMs, [&] { return mailbox.ended; }))
        thread.join();
    else
        thread.detach();
}

namespace {

// `call` made with the mailbox saying that a call is under way.
template <class Call>
auto whileBusy(Mailbox& mailbox, Call&& call) {
    {
        std::lock_guard lock(mailbox.mutex);
        mailbox.busySinceMs = realMs();
    }
    auto result = call();
    std::lock_guard lock(mailbox.mutex);
    mailbox.busySinceMs.reset();
    return result;
}

// The thread's last step, after its device is closed: stopThread takes `ended` as leave to join,
// which then has next to nothing left to wait for.
void sayEnded(Mailbox& mailbox) {
    {
        std::lock_guard lock(mailbox.mutex);
        mailbox.ended = true;
    }
    mailbox.toOwner.give();
}

// Waits until the end is asked for.
void waitForTheEnd(Mailbox& mailbox) {
    // The minute is no deadline; when it runs out, the wait simply starts again.
    while (!waitUntil(mailbox, mailbox.toThread, 60000, [&] { return mailbox.stopAsked; })) {
    }
}

}  // namespace

}  // namespace worker

// ---------------------------------------------------------------- the rotor

struct RotorWorker::Shared : worker::Mailbox {
    // Written by the constructor before the thread starts and not changed afterwards, so the
    // thread reads them without the mutex.
    std::string modelText, port, baudText;  // as given, for the open
    std::optional<RotorPosition> wanted;
    // Compared with the count last sent, so posting the same direction twice sends it twice, while
    // of several posted during one call only the newest goes out.
    unsigned long wantedCount = 0;  // how many directions were posted
    RotorWorkerState state;
    HamlibRotor rotor;  // the thread's alone
};

namespace {

using RotorShared = RotorWorker::Shared;

// What the thread found, into the state; the mutex is taken here.
void publish(RotorShared& shared, bool connected, std::optional<RotorPosition> reported) {
    // Called from the rotor's thread only, since it reads the rotor itself. A lost connection
    // clears the position, so no stale one is shown; the reason of the last failure stays after a
    // recovery. Name and limits are taken at the first success and not replaced by later
    // reopenings.
    std::lock_guard lock(shared.mutex);
    RotorWorkerState& state = shared.state;
    state.connected = connected;
    state.reported = connected ? reported : std::nullopt;
    if (!connected)
        state.reason = shared.rotor.reason();
    if (connected && !state.everOpened) {
        state.everOpened = true;
        state.modelName = shared.rotor.modelName();
        state.limits = shared.rotor.limits();
    }
}

void runRotor(std::shared_ptr<RotorShared> shared) {
    RotorShared& s = *shared;
    const HamlibOpenResult result =
        worker::whileBusy(s, [&] { return s.rotor.open(s.modelText, s.port, s.baudText); });
    bool connected = result == HamlibOpenResult::Ready;
    {
        std::lock_guard lock(s.mutex);
        s.state.openEnded = true;
        s.state.openResult = result;
    }
    // Where it stands comes with the first question, a second on.
    publish(s, connected, std::nullopt);
    s.toOwner.give();
    // A wrong setting cannot be cured by trying again, so the thread makes no further attempt and
    // only waits to be stopped.
    if (isSettingFault(result)) {
        worker::waitForTheEnd(s);
        s.rotor.close();
        return worker::sayEnded(s);
    }

    unsigned long sentCount = 0;  // the direction last sent on this connection; 0: none
    long long next = worker::realMs() + devicePeriodMs;  // the next question, or the next try
    for (;;) {
        std::optional<RotorPosition> wanted;
        unsigned long wantedCount = 0;
        const long long left = next - worker::realMs();
        // Ends when the next question is due, at a stop, or at a new direction. A direction counts
        // only while connected; without a connection it waits for the next try. If `next` is 5000
        // and it is 4300, the wait lasts at most 700 ms.
        worker::waitUntil(s, s.toThread, static_cast<int>(left > 0 ? left : 0),
                          [&] { return s.stopAsked || (connected && s.wantedCount != sentCount); });
        {
            std::lock_guard lock(s.mutex);
            if (s.stopAsked)
                break;
            wanted = s.wanted;
            wantedCount = s.wantedCount;
        }
        // Looked at anew after the wait, as a direction may have ended it early: woken at 4300
        // with `next` at 5000, this pass sends the direction and leaves the question for later.
        // The next time is counted from now, so a long call is not followed by a burst of missed
        // turns.
        const bool due = worker::realMs() >= next;
        if (due)
            next = worker::realMs() + devicePeriodMs;
        if (!connected) {
            if (!due)
                continue;
            // reopen() drops the old handle and includes one position question, so true means that
            // the rotor answered. The pass then goes on to send the direction and ask the
            // position.
            connected = worker::whileBusy(s, [&] { return s.rotor.reopen(); });
            publish(s, connected, std::nullopt);
            if (!connected)
                continue;
            sentCount = 0;  // a new connection: the direction goes out again
        }
        if (wanted && wantedCount != sentCount) {
            const RotorPosition direction = *wanted;
            connected = worker::whileBusy(s, [&] { return s.rotor.setPosition(direction); });
            if (!connected) {
                publish(s, false, std::nullopt);
                // Puts the reopening off by a full period, even if the question was nearly due.
                next = worker::realMs() + devicePeriodMs;
                continue;
            }
            // The count copied with the direction, not the current one: if 4 was sent while 5 and
            // 6 were posted, the counts differ, the next wait ends at once and 6 goes out.
            sentCount = wantedCount;
        }
        if (due) {
            const std::optional<RotorPosition> reported =
                worker::whileBusy(s, [&] { return s.rotor.position(); });
            // A question without an answer counts as a lost connection; `next` was moved on above,
            // so the reopening comes one period later.
            connected = reported.has_value();
            publish(s, connected, reported);
        }
    }
    s.rotor.close();
    worker::sayEnded(s);
}

}  // namespace

RotorWorker::RotorWorker(const std::string& modelText, const std::string& port,
                         const std::string& baudText)
    : shared_(std::make_shared<Shared>()) {
    shared_->modelText = modelText;
    shared_->port = port;
    shared_->baudText = baudText;
    // Set before the first thread calls Hamlib, not raced for by two.
    hamlib::keepTraceOffScreen();
    // The thread gets its own shared pointer, which keeps the mailbox and the rotor alive if
    // stop() has to detach it.
    thread_ = std::thread(runRotor, shared_);
}

RotorWorker::~RotorWorker() {
    stop();
}

// True says only that the open has ended, well or badly; how it went is in the state's openResult.
bool RotorWorker::waitForOpen(int timeoutMs) {
    return worker::waitUntil(*shared_, shared_->toOwner, timeoutMs,
                             [&] { return shared_->state.openEnded; });
}

RotorWorkerState RotorWorker::state() const {
    std::lock_guard lock(shared_->mutex);
    RotorWorkerState state = shared_->state;
    // Worked out at the time of reading, because a thread stuck in a call cannot report it itself.
    state.stalledSeconds = worker::stalledSeconds(*shared_);
    return state;
}

void RotorWorker::post(const RotorPosition& direction) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted = direction;
        ++shared_->wantedCount;
    }
    shared_->toThread.give();
}

void RotorWorker::stop() {
    worker::stopThread(*shared_, thread_);
}

namespace {

// The rotor kind's functions, answered from the worker's state: none of
// them waits for the rotor.
DeviceCommand workerCommand(const RotorDevice&, const Aim&, const RotorPosition& direction) {
    return {direction, direction.azimuthDeg, direction.elevationDeg};
}

bool answering(const RotorWorkerState& state) {
    return state.connected && !state.stalledSeconds;
}

// The direction is posted even while the rotor is away, so the thread has the newest one when it
// is back. The result tells whether the rotor is answering at this moment, not that this direction
// has arrived.
bool workerSend(RotorDevice& device, const DeviceCommand& command) {
    device.worker->post(command.direction);
    return answering(device.worker->state());
}

std::optional<RotorPosition> workerReadPosition(RotorDevice& device) {
    const RotorWorkerState state = device.worker->state();
    return answering(state) ? state.reported : std::nullopt;
}

// The thread opens the rotor again by itself: whether it is back.
bool workerReopen(RotorDevice& device) {
    return answering(device.worker->state());
}

std::string workerReason(const RotorDevice& device) {
    return device.worker->state().reason;
}

std::optional<long> workerStalled(const RotorDevice& device) {
    return device.worker->state().stalledSeconds;
}

constexpr RotorFunctions workerFunctions = {workerCommand, workerSend,   workerReadPosition,
                                            workerReopen,  workerReason, workerStalled};

}  // namespace

RotorKind workerKind(RotorWorker& worker) {
    // One copy of the state, so name and travel belong together. Both are filled by the first
    // successful open and hold their initial values until then.
    const RotorWorkerState state = worker.state();
    RotorKind kind;
    kind.name = state.modelName;
    kind.unit = CommandUnit::Degree;
    kind.stepDeg = 1;
    kind.travel = state.limits;
    kind.reportsPosition = true;
    kind.functions = &workerFunctions;
    return kind;
}

// ------------------------------------------------------------------ the rig

struct RigWorker::Shared : worker::Mailbox {
    std::string modelText, port, baudText;
    long double rangeRateKmPerS = 0;
    bool forRise = false;
    tracker::FrequencyOffsets offsets;
    unsigned long postedCount = 0;  // how many rates were posted
    bool openEnded = false;
    HamlibOpenResult openResult = HamlibOpenResult::NoAnswer;
    std::string openReason;
    // Guarded by the mutex, unlike `radio` below: the thread tunes its own copy and hands the
    // result over here, so the screen can read while a call is under way.
    Radio shown;    // the radio as last tuned
    HamlibRig rig;  // the thread's alone
    Radio radio;    // the thread's alone
};

namespace {

using RigShared = RigWorker::Shared;

void runRig(std::shared_ptr<RigShared> shared) {
    RigShared& s = *shared;
    const HamlibOpenResult result =
        worker::whileBusy(s, [&] { return s.rig.open(s.modelText, s.port, s.baudText); });
    s.radio.kind = hamlibRigKind(s.rig);
    s.radio.device = {&s.rig};
    // Not answering yet: opened again first, as a rig lost while following.
    s.radio.lost = result != HamlibOpenResult::Ready;
    {
        std::lock_guard lock(s.mutex);
        s.openEnded = true;
        s.openResult = result;
        s.openReason = s.rig.reason();
    }
    s.toOwner.give();
    if (isSettingFault(result)) {
        worker::waitForTheEnd(s);
        s.rig.close();
        return worker::sayEnded(s);
    }
    unsigned long tunedCount = 0;
    for (;;) {
        long double rate = 0;
        bool forRise = false;
        // There is no timed work here: without a new post nothing is sent, and a lost rig is not
        // tried again until the next rate arrives.
        while (!worker::waitUntil(s, s.toThread, 60000,
                                  [&] { return s.stopAsked || s.postedCount != tunedCount; })) {
        }
        {
            std::lock_guard lock(s.mutex);
            if (s.stopAsked)
                break;
            rate = s.rangeRateKmPerS;
            forRise = s.forRise;
            s.radio.offsets = s.offsets;
            // Noted before the tuning, so a rate posted during it leaves the counts unequal and
            // starts another pass, with the newest rate only.
            tunedCount = s.postedCount;
        }
        worker::whileBusy(s, [&] {
            tuneRadio(s.radio, rate, forRise);
            // whileBusy stores what the call returns, so the lambda returns a value that nobody
            // uses.
            return true;
        });
        // Held to the end of the loop's body, so shown() cannot see the copy before its functions
        // and device are taken out.
        std::lock_guard lock(s.mutex);
        s.shown = s.radio;
        // The screen's copy calls nothing.
        s.shown.kind.functions = nullptr;
        s.shown.device = {};
    }
    s.rig.close();
    worker::sayEnded(s);
}

}  // namespace

RigWorker::RigWorker(const RotorSettings& settings, Radio radio)
    : shared_(std::make_shared<Shared>()) {
    shared_->modelText = settings.rigModelText;
    shared_->port = settings.rigPort;
    shared_->baudText = settings.rigBaudText;
    // The caller's functions and device are dropped from both copies made below; the thread sets
    // its own once it has tried to open the rig.
    radio.kind.functions = nullptr;
    radio.device = {};
    shared_->offsets = radio.offsets;
    shared_->shown = radio;
    shared_->radio = std::move(radio);
    hamlib::keepTraceOffScreen();
    thread_ = std::thread(runRig, shared_);
}

RigWorker::~RigWorker() {
    stop();
}

bool RigWorker::waitForOpen(int timeoutMs, HamlibOpenResult& result, std::string& reason) {
    // On a timeout `result` and `reason` are left as the caller had them.
    if (!worker::waitUntil(*shared_, shared_->toOwner, timeoutMs,
                           [&] { return shared_->openEnded; }))
        return false;
    std::lock_guard lock(shared_->mutex);
    result = shared_->openResult;
    reason = shared_->openReason;
    return true;
}

void RigWorker::post(long double rangeRateKmPerS, bool forRise,
                     const tracker::FrequencyOffsets& offsets) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->rangeRateKmPerS = rangeRateKmPerS;
        shared_->forRise = forRise;
        shared_->offsets = offsets;
        ++shared_->postedCount;
    }
    shared_->toThread.give();
}

Radio RigWorker::shown() const {
    std::lock_guard lock(shared_->mutex);
    Radio radio = shared_->shown;
    if (const auto seconds = worker::stalledSeconds(*shared_))
        radio.status = radioStalledStatus(*seconds);
    return radio;
}

void RigWorker::stop() {
    worker::stopThread(*shared_, thread_);
}

}  // namespace rotor
