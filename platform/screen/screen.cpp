#include "platform/screen/screen.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

// Functions rather than macros, so that names such as clear() stay ours.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

#include "platform/console.hpp"
#include "platform/cp437.hpp"
#include "platform/fdio.hpp"
#include "platform/terminal.hpp"

namespace platform {

namespace {

// What a signal handler must undo: full-screen mode is on.
volatile std::sig_atomic_t cursesActive = 0;

void restoreAndDie(int sig) {
    if (cursesActive)
        ::endwin();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installRestoringHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        ::sigaction(sig, nullptr, &current);
        if (current.sa_handler == SIG_IGN)
            continue;  // e.g. started with nohup
        struct sigaction action {};
        action.sa_handler = restoreAndDie;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

int writeTerminalByte(int c) {
    auto byte = static_cast<char>(c);
    writeAll(STDOUT_FILENO, &byte, 1);
    return c;
}

// DOS scan codes of the extended keys a terminal can deliver.
// Keys the old keyboard had no code for of their own (Alt combinations,
// shifted cursor keys): an extended key that no command uses.
constexpr int otherExtendedCode = 255;

int extendedCode(int key) {
    switch (key) {
        case KEY_UP:
            return 72;
        case KEY_LEFT:
            return 75;
        case KEY_RIGHT:
            return 77;
        case KEY_DOWN:
            return 80;
        case KEY_HOME:
            return 71;
        case KEY_END:
            return 79;
        case KEY_PPAGE:
            return 73;
        case KEY_NPAGE:
            return 81;
        case KEY_IC:
            return 82;
        case KEY_DC:
            return 83;
        default:
            break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10))
        return 59 + (key - KEY_F(1));
    if (key == KEY_F(11) || key == KEY_F(12))
        return 133 + (key - KEY_F(11));
    if (key == KEY_RESIZE || key == KEY_MOUSE)
        return -1;
    return otherExtendedCode;
}

// The terminal's description for use outside full-screen mode, read once
// and freed at the end of the program.
struct PlainTerminal {
    TERMINAL* term = nullptr;
    bool loaded = false;
    ~PlainTerminal() {
        if (term != nullptr)
            ::del_curterm(term);
    }
    bool load() {
        if (!loaded) {
            loaded = true;
            int error = 0;
            TERMINAL* previous = cur_term;
            if (::setupterm(nullptr, STDOUT_FILENO, &error) == OK)
                term = cur_term;
            ::set_curterm(previous);
        }
        return term != nullptr;
    }
};

PlainTerminal plainTerminal;

}  // namespace

bool terminalUsable() {
    return standardStreamsAreTerminal() && plainTerminal.load();
}

void clearTerminalAroundFullScreen() {
    if (!isTerminal(STDOUT_FILENO) || !plainTerminal.load())
        return;
    TERMINAL* previous = ::set_curterm(plainTerminal.term);
    char* sequence = ::tigetstr("clear");
    if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) {
        ::tputs(sequence, 1, writeTerminalByte);
    }
    ::set_curterm(previous);
}

TextScreen::~TextScreen() {
    stop();
}

bool TextScreen::start() {
    if (active_)
        return true;
    if (!standardStreamsAreTerminal())
        return false;
    utf8_ = detectConsoleEncoding() == ConsoleEncoding::Utf8;  // also sets LC_CTYPE
    installRestoringHandlers();
    // newterm rather than initscr: an unknown TERM is a result, not an exit.
    SCREEN* screen = ::newterm(nullptr, stdout, stdin);
    if (screen == nullptr)
        return false;
    ::set_term(screen);
    screen_ = screen;
    cursesActive = 1;
    active_ = true;
    ::cbreak();  // Ctrl-C stays a signal, and the handler restores the terminal
    ::noecho();
    ::nonl();  // Enter arrives as 13, as on DOS
    ::keypad(stdscr, TRUE);
    if (std::getenv("ESCDELAY") == nullptr)
        ::set_escdelay(25);
    pendingCode_ = -1;
    return true;
}

void TextScreen::stop() {
    if (!active_)
        return;
    ::endwin();
    cursesActive = 0;
    active_ = false;
    ::delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
}

void TextScreen::clear() {
    if (!active_)
        return;
    ::wclear(stdscr);
    ::wmove(stdscr, 0, 0);
}

void TextScreen::moveTo(int column, int row) {
    if (!active_)
        return;
    ::wmove(stdscr, row - 1, column - 1);
}

void TextScreen::write(std::string_view cp437) {
    if (!active_)
        return;
    std::string text = utf8_ ? cp437ToUtf8(cp437) : std::string(cp437);
    ::waddnstr(stdscr, text.c_str(), static_cast<int>(text.size()));
}

void TextScreen::endLine() {
    if (!active_)
        return;
    int row = getcury(stdscr);
    if (row + 1 < getmaxy(stdscr))
        ::wmove(stdscr, row + 1, 0);
}

void TextScreen::refresh() {
    if (!active_)
        return;
    ::wrefresh(stdscr);
}

ScreenSize TextScreen::size() const {
    if (!active_)
        return {};
    return {getmaxx(stdscr), getmaxy(stdscr)};
}

bool TextScreen::cursorAddressable() const {
    if (!active_)
        return false;
    char* sequence = ::tigetstr("cup");
    return sequence != nullptr && sequence != reinterpret_cast<char*>(-1);
}

bool TextScreen::keyPressed() {
    if (!active_)
        return false;
    if (pendingCode_ >= 0)
        return true;
    // Resize events and keys DOS did not know are passed over here as readKey
    // passes over them: announcing one would leave readKey waiting for a key
    // that never came.
    ::nodelay(stdscr, TRUE);
    int key = ::wgetch(stdscr);
    while (key == 0 || (key != ERR && key > 255 && key != KEY_ENTER && key != KEY_BACKSPACE &&
                        extendedCode(key) < 0)) {
        key = ::wgetch(stdscr);
    }
    ::nodelay(stdscr, FALSE);
    if (key == ERR)
        return false;
    ::ungetch(key);
    return true;
}

int TextScreen::readKey() {
    if (!active_)
        return 27;
    if (pendingCode_ >= 0) {
        int code = pendingCode_;
        pendingCode_ = -1;
        return code;
    }
    for (;;) {
        errno = 0;
        int key = ::wgetch(stdscr);
        if (key == ERR) {
            if (errno == EINTR)
                continue;
            return 27;
        }
        if (key == 27) {
            // Esc with more bytes right behind it is an Alt key or an escape
            // sequence the terminal description does not know: not the Esc key.
            ::nodelay(stdscr, TRUE);
            bool more = false;
            while (::wgetch(stdscr) != ERR) more = true;
            ::nodelay(stdscr, FALSE);
            if (!more)
                return 27;
            pendingCode_ = otherExtendedCode;
            return 0;
        }
        // A NUL byte (Ctrl-Space) is no key: DOS gave 0 only before an
        // extended code, and the next key must not be taken for one.
        if (key == 0)
            continue;
        if (key > 0 && key <= 255)
            return key;
        if (key == KEY_ENTER)
            return 13;
        if (key == KEY_BACKSPACE)
            return 8;
        int code = extendedCode(key);
        if (code < 0)
            continue;  // resize events and keys DOS did not know
        pendingCode_ = code;
        return 0;
    }
}

}  // namespace platform
