// The Hamlib devices' threads in-process: a direction posted reaches
// Hamlib's dummy rotor, a range rate posted tunes Hamlib's dummy rig, and a
// connect that never completes holds only its own thread: the owner sees
// it as a device that does not answer and ends it at once.
#include "rotor/hamlib_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "rotor/frontend.hpp"
#include "tests/support/ports.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Done>
bool within(int seconds, Done&& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(RotorWorker, PostedDirectionReachesTheDummyRotor) {
    testing::internal::CaptureStderr();
    rotor::RotorWorker worker("1", "", "");
    ASSERT_TRUE(worker.waitForOpen(10000));
    rotor::RotorWorkerState state = worker.state();
    ASSERT_EQ(state.openResult, rotor::HamlibOpenResult::Ready) << state.reason;
    EXPECT_EQ(state.modelName, "Hamlib Dummy");
    EXPECT_EQ(state.limits.minAzimuthDeg, -180);
    EXPECT_EQ(state.limits.maxAzimuthDeg, 450);
    // The dummy turns towards it a few degrees a second; asked once a second.
    worker.post({12, 34});
    EXPECT_TRUE(within(30, [&] {
        state = worker.state();
        return state.reported && std::fabs(state.reported->azimuthDeg - 12) < 0.01 &&
               std::fabs(state.reported->elevationDeg - 34) < 0.01;
    }));
    EXPECT_TRUE(state.connected);
    EXPECT_FALSE(state.stalledSeconds.has_value());
    worker.stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RotorWorker, ConnectThatNeverCompletesHoldsOnlyItsThread) {
    const testsupport::UnacceptingPeer peer;
    rotor::RotorWorker worker("2", peer.address(), "");
    // The kernel lets that connect wait for two minutes.
    EXPECT_FALSE(worker.waitForOpen(1000));
    rotor::RotorWorkerState state;
    EXPECT_TRUE(within(10, [&] {
        state = worker.state();
        return state.stalledSeconds && *state.stalledSeconds >= 3;
    }));
    EXPECT_FALSE(state.openEnded);
    EXPECT_FALSE(state.connected);
    EXPECT_EQ(rotor::rotorStalledStatus(*state.stalledSeconds),
              "Rotor antwortet seit " + std::to_string(*state.stalledSeconds) + " s nicht");
    // Posting does not wait for it either.
    const auto posted = Clock::now();
    worker.post({1, 2});
    EXPECT_LT(secondsSince(posted), 0.5);
    const auto stopped = Clock::now();
    worker.stop();
    EXPECT_LT(secondsSince(stopped), 2);
}

// By hand (as in radio_test.cpp): receding at 3 km/s, 145.95 MHz is heard
// on 145948539 Hz and 435.1 MHz is sent on 435104354 Hz.
TEST(RigWorker, PostedRateTunesTheDummyRig) {
    testing::internal::CaptureStderr();
    rotor::RotorSettings settings;
    settings.hamlibRig = true;
    settings.rigModelText = "1";
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    block.uplinkHz = 435100000;
    rotor::RigWorker worker(settings, rotor::radioOf(block, {}, {}));
    rotor::HamlibOpenResult result = rotor::HamlibOpenResult::NoAnswer;
    std::string reason;
    ASSERT_TRUE(worker.waitForOpen(10000, result, reason));
    ASSERT_EQ(result, rotor::HamlibOpenResult::Ready) << reason;
    worker.post(3, false, {});
    rotor::Radio shown;
    EXPECT_TRUE(within(10, [&] {
        shown = worker.shown();
        return shown.tuned.has_value();
    }));
    ASSERT_TRUE(shown.tuned && shown.tuned->receiveHz && shown.tuned->transmitHz);
    EXPECT_EQ(*shown.tuned->receiveHz, 145948539);
    EXPECT_EQ(*shown.tuned->transmitHz, 435104354);
    EXPECT_TRUE(shown.status.empty()) << shown.status;
    // The screen's copy calls nothing of the rig.
    EXPECT_EQ(shown.kind.functions, nullptr);
    worker.stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RigWorker, ConnectThatNeverCompletesShowsOnTheStatusRow) {
    const testsupport::UnacceptingPeer peer;
    rotor::RotorSettings settings;
    settings.hamlibRig = true;
    settings.rigModelText = "2";
    settings.rigPort = peer.address();
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    rotor::RigWorker worker(settings, rotor::radioOf(block, {}, {}));
    rotor::HamlibOpenResult result = rotor::HamlibOpenResult::Ready;
    std::string reason;
    EXPECT_FALSE(worker.waitForOpen(1000, result, reason));
    const auto posted = Clock::now();
    worker.post(1, false, {});
    EXPECT_LT(secondsSince(posted), 0.5);
    rotor::Radio shown;
    EXPECT_TRUE(within(10, [&] {
        shown = worker.shown();
        return shown.status.rfind("Funkger\x84t antwortet seit ", 0) == 0;
    })) << shown.status;
    const auto stopped = Clock::now();
    worker.stop();
    EXPECT_LT(secondsSince(stopped), 2);
}

}  // namespace
