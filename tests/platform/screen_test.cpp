// The full screen on a pseudo-terminal: what reaches the terminal, and the
// keys as the program sees them; and the key waits outside the full screen.
#include "platform/screen/screen.hpp"

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/cp437.hpp"
#include "tests/support/pty_child.hpp"

namespace {

using namespace platform::literals;
using testsupport::PtyChild;

// Runs in the child on the terminal; the exit code names the first step that
// went wrong (0: none).
int screenSession() {
    platform::TextScreen screen;
    if (!screen.start())
        return 10;
    screen.clear();
    screen.moveTo(3, 2);
    screen.write("Höhe READY"_cp437);
    screen.refresh();
    if (screen.keyPressed())
        return 11;  // nothing typed yet
    screen.moveTo(1, 4);
    screen.write("ASK");
    screen.refresh();
    // The test now types: cursor up, "x", Enter, cursor right, Esc.
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (!screen.keyPressed())
        return 12;
    if (screen.readKey() != 0)
        return 13;
    if (!screen.keyPressed())
        return 14;  // the extended code is waiting
    if (screen.readKey() != 72)
        return 15;
    if (screen.readKey() != 'x')
        return 16;
    if (screen.readKey() != 13)
        return 17;
    if (screen.readKey() != 0 || screen.readKey() != 77)
        return 18;
    if (screen.readKey() != 27)
        return 19;
    screen.stop();
    return 0;
}

// A resize of the terminal is no key: keyPressed() says nothing is waiting
// (and takes the resize in, so the screen knows its new size), and the next
// key typed is the next key read.
int resizeSession() {
    platform::TextScreen screen;
    if (!screen.start())
        return 10;
    screen.moveTo(1, 1);
    screen.write("READY");
    screen.refresh();
    // The test now makes the terminal 30 rows by 90 columns.
    for (int i = 0; i < 200 && LINES != 30; ++i) {
        if (screen.keyPressed())
            return 21;
        ::usleep(10000);
    }
    if (LINES != 30 || COLS != 90)
        return 22;
    if (screen.keyPressed())
        return 23;
    screen.moveTo(1, 2);
    screen.write("ASK");
    screen.refresh();
    // The test types "x".
    for (int i = 0; i < 500 && !screen.keyPressed(); ++i) ::usleep(10000);
    if (screen.readKey() != 'x')
        return 24;
    screen.stop();
    return 0;
}

TEST(TextScreen, WritesUtf8AndDeliversKeysAsDosDid) {
    PtyChild child(screenSession);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForOutput("READY")) << child.output();
    // CP437 text reaches a UTF-8 terminal as UTF-8.
    EXPECT_NE(child.output().find("H\xC3\xB6he READY"), std::string::npos) << child.output();
    ASSERT_TRUE(child.waitForOutput("ASK"));
    child.type("\x1bOAx\r\x1bOC\x1b");
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(TextScreen, AResizeIsNoKey) {
    PtyChild child(resizeSession);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForOutput("READY")) << child.output();
    child.resize(30, 90);
    ASSERT_TRUE(child.waitForOutput("ASK")) << child.output();
    child.type("x");
    EXPECT_EQ(child.exitCode(), 0);
}

}  // namespace
