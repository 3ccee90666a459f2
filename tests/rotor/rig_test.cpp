// The Hamlib rig in-process, against the real network daemon with Hamlib's
// dummy rig (`rigctld -m 1` on a free port of 127.0.0.1, stopped by its
// process id), read back in the daemon's own protocol: tuning,
// modes, the dial read back, the start failures and a daemon lost and found.
#include "rotor/rig.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/rotor/rig_daemon.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/ports.hpp"
#include "tests/support/program_runner.hpp"

// Hamlib 4.5's rig_open of the network client keeps some 750 bytes that its
// rig_close and rig_cleanup never free (a plain C program that opens and
// closes in a loop loses as much each time); LeakSanitizer is told so. By the
// library, not the function: its frames have no frame pointers to unwind.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libhamlib.so\n";
}

namespace {

using namespace platform::literals;
using rotor::HamlibRig;
using rotor::RigOpenResult;
using testsupport::OutsideTool;
using namespace rigtest;

// What Hamlib would write to standard error while `action` runs.
template <typename Action>
std::string standardErrorOf(Action action) {
    std::fflush(stderr);
    int saved = ::dup(2);
    char path[] = "/tmp/zelkora-rig-stderr-XXXXXX";
    int file = ::mkstemp(path);
    ::dup2(file, 2);
    action();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text = testsupport::readFile(path);
    ::close(file);
    ::unlink(path);
    return text;
}

TEST(HamlibRig, TunesReceiveAndTransmitAndSetsTheModeOnTheDummyRig) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::rigctld);
    RigDaemon daemon;
    HamlibRig rig;
    ASSERT_EQ(rig.open("2", daemon.address(), "9600", rotor::TransmitPath::Split),
              RigOpenResult::Ready)
        << rig.reason();
    EXPECT_FALSE(rig.modelName().empty());
    EXPECT_EQ(rig.transmitPath(), rotor::TransmitPath::Split);

    ASSERT_EQ(rig.setModes(tracker::RadioMode::USB, tracker::RadioMode::LSB),
              rotor::SettingAnswer::Taken)
        << rig.reason();
    ASSERT_TRUE(rig.setReceiveHz(145902433.35L)) << rig.reason();
    ASSERT_EQ(rig.setTransmitHz(434992745.6L), rotor::SettingAnswer::Taken) << rig.reason();

    EXPECT_EQ(daemon.values({"f"}), std::vector<std::string>{"145902433"});
    std::vector<std::string> mode = daemon.values({"m"});
    ASSERT_FALSE(mode.empty());
    EXPECT_EQ(mode[0], "USB");
    std::vector<std::string> split = daemon.values({"s"});
    EXPECT_EQ(split, (std::vector<std::string>{"1", "VFOB"}));
    EXPECT_EQ(daemon.ask("i"), "434992746");
    EXPECT_EQ(daemon.ask("x"), "LSB");

    // Tuned again: only the frequencies move, the split stays.
    ASSERT_TRUE(rig.setReceiveHz(145902000));
    ASSERT_EQ(rig.setTransmitHz(434993000), rotor::SettingAnswer::Taken);
    EXPECT_EQ(daemon.values({"f"}), std::vector<std::string>{"145902000"});
    EXPECT_EQ(daemon.ask("i"), "434993000");

    // The operator turns the dial: read back as it is, the VFO left as it was.
    daemon.values({"F", "145950000"});
    std::optional<long double> heard = rig.receiveHz();
    ASSERT_TRUE(heard.has_value()) << rig.reason();
    EXPECT_EQ(*heard, 145950000.0L);
    EXPECT_EQ(daemon.values({"v"}), std::vector<std::string>{"VFOA"});
    EXPECT_EQ(daemon.ask("i"), "434993000");
}

// Hamlib's dummy rig has a main and a sub side that can be set directly, as
// a rig for satellites has. Through a daemon that takes VFOs in its commands
// (--vfo) the sub VFO asked for is used: receive on main, transmit on sub, no
// split. The automatic choice does not take it through the network, whose
// client cannot tell whether the daemon passes VFOs on: split there.
TEST(HamlibRig, TheSubVfoOfARigThatHasOne) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::rigctld);
    RigDaemon daemon(freePort(), true);
    HamlibRig rig;
    ASSERT_EQ(rig.open("2", daemon.address(), "", rotor::TransmitPath::SubVfo),
              RigOpenResult::Ready)
        << rig.reason();
    EXPECT_EQ(rig.transmitPath(), rotor::TransmitPath::SubVfo);
    ASSERT_EQ(rig.setModes(tracker::RadioMode::FM, tracker::RadioMode::CW),
              rotor::SettingAnswer::Taken)
        << rig.reason();
    ASSERT_TRUE(rig.setReceiveHz(436795123)) << rig.reason();
    ASSERT_EQ(rig.setTransmitHz(145849877), rotor::SettingAnswer::Taken) << rig.reason();
    std::optional<long double> heard = rig.receiveHz();
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(*heard, 436795123.0L);

    EXPECT_EQ(daemon.ask("f Main"), "436795123");
    EXPECT_EQ(daemon.ask("f Sub"), "145849877");
    EXPECT_EQ(daemon.ask("m Main"), "FM");
    EXPECT_EQ(daemon.ask("m Sub"), "CW");
    EXPECT_EQ(daemon.ask("s currVFO"), "0");

    RigDaemon plain;
    HamlibRig other;
    ASSERT_EQ(other.open("2", plain.address(), ""), RigOpenResult::Ready) << other.reason();
    EXPECT_EQ(other.transmitPath(), rotor::TransmitPath::Split);
}

TEST(HamlibRig, StartFailuresInGermanAndNoTraceOnTheTerminal) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::rigctld);
    const int closedPort = freePort();
    const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
    HamlibRig rig;
    RigOpenResult result = RigOpenResult::Ready;
    std::string said = standardErrorOf([&] { result = rig.open("2", closed, ""); });
    EXPECT_EQ(result, RigOpenResult::NotReachable);
    EXPECT_EQ(said, "");
    EXPECT_NE(rig.reason().find("refused"), std::string::npos) << rig.reason();
    EXPECT_EQ(rotor::rigFailureMessage(result, "2", closed, "", rig.reason()),
              std::string("Funkgerät an "_cp437) + closed + " nicht erreichbar: " + rig.reason());
    EXPECT_FALSE(rig.isOpen());
    EXPECT_FALSE(rig.setReceiveHz(145900000));
    EXPECT_FALSE(rig.receiveHz().has_value());

    struct Case {
        const char* model;
        const char* port;
        const char* baud;
        RigOpenResult result;
        std::string message;
    };
    const Case cases[] = {
        {"999999", "", "", RigOpenResult::UnknownModel,
         std::string("Funkgerätemodell 999999 ist Hamlib unbekannt (Liste: rigctl -l)."_cp437)},
        {"IC-9700", "", "", RigOpenResult::UnknownModel,
         std::string("Funkgerätemodell IC-9700 ist Hamlib unbekannt (Liste: rigctl -l)."_cp437)},
        {"", "", "", RigOpenResult::UnknownModel,
         std::string("Funkgerätemodell  ist Hamlib unbekannt (Liste: rigctl -l)."_cp437)},
        {"1", "", "schnell", RigOpenResult::BadBaud,
         "RIGBAUD schnell ist keine serielle Geschwindigkeit."},
        {"2", closed.c_str(), "-9600", RigOpenResult::BadBaud,
         "RIGBAUD -9600 ist keine serielle Geschwindigkeit."},
    };
    for (const Case& c : cases) {
        HamlibRig other;
        said = standardErrorOf([&] { result = other.open(c.model, c.port, c.baud); });
        EXPECT_EQ(result, c.result) << c.model;
        EXPECT_EQ(said, "") << c.model;
        EXPECT_EQ(rotor::rigFailureMessage(result, c.model, c.port, c.baud, other.reason()),
                  c.message);
    }
    EXPECT_EQ(rotor::rigFailureMessage(RigOpenResult::NoAnswer, "1", "", "", ""),
              std::string("Funkgerät antwortet nicht."_cp437));
}

// A peer that takes the connection and never answers: after Hamlib's own
// timeout and retries.
TEST(HamlibRig, APeerThatNeverAnswers) {
    RigOpenResult result = RigOpenResult::Ready;
    std::string said;
    const testsupport::SilentPeer peer;
    const std::string silent = peer.address();
    HamlibRig mute;
    said = standardErrorOf([&] { result = mute.open("2", silent, ""); });
    EXPECT_EQ(result, RigOpenResult::NoAnswer) << mute.reason();
    EXPECT_EQ(said, "");
    EXPECT_EQ(rotor::rigFailureMessage(result, "2", silent, "", mute.reason()),
              std::string("Funkgerät an "_cp437) + silent + " antwortet nicht.");
}

TEST(HamlibRig, AKilledDaemonFailsTheCallsAndIsFoundAgainWhenItIsBack) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::rigctld);
    const int port = freePort();
    RigDaemon daemon(port);
    HamlibRig rig;
    ASSERT_EQ(rig.open("2", daemon.address(), ""), RigOpenResult::Ready) << rig.reason();
    ASSERT_EQ(rig.setTransmitHz(435000000), rotor::SettingAnswer::Taken);

    daemon.stop();
    std::string said = standardErrorOf([&] {
        EXPECT_FALSE(rig.setReceiveHz(145900000));
        EXPECT_FALSE(rig.reason().empty());
        EXPECT_FALSE(rig.reopen());
    });
    EXPECT_EQ(said, "");

    daemon.start();
    // As velka does, once a second until the daemon takes the rig again (on a
    // loaded machine its first answers may come later than Hamlib waits).
    bool back = rig.reopen();
    for (int i = 0; i < 10 && !back; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        back = rig.reopen();
    }
    ASSERT_TRUE(back) << rig.reason();
    // A fresh daemon knows nothing of the split: it is set up again.
    ASSERT_TRUE(rig.setReceiveHz(145900000)) << rig.reason();
    ASSERT_EQ(rig.setTransmitHz(435001000), rotor::SettingAnswer::Taken) << rig.reason();
    EXPECT_EQ(daemon.values({"f"}), std::vector<std::string>{"145900000"});
    EXPECT_EQ(daemon.values({"s"}), (std::vector<std::string>{"1", "VFOB"}));
    EXPECT_EQ(daemon.ask("i"), "435001000");
}

}  // namespace
