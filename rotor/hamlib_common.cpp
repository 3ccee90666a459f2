#include "rotor/hamlib_common.hpp"

#include <hamlib/rig.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace rotor {

bool isSettingFault(HamlibOpenResult result) {
    return result == HamlibOpenResult::UnknownModel || result == HamlibOpenResult::BadPort ||
           result == HamlibOpenResult::BadBaud;
}

}  // namespace rotor

namespace rotor::hamlib {

namespace {

// Hamlib's trace of the call in progress: its last error and its last
// warning, and the operating system's words where it quotes them.
struct Trace {
    std::string lastError;
    std::string lastWarning;
    std::string systemReason;
};

// Hamlib calls the callback in the thread that makes the call.
thread_local Trace trace;

// "serial_open: Unable to open ..." without the name of Hamlib's function.
std::string withoutFunctionName(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    std::size_t colon = text.find(": ");
    if (colon != std::string::npos && text.find(' ') >= colon)
        text.erase(0, colon + 2);
    return text;
}

// "... error 111: Connection refused" gives "Connection refused".
std::string quotedSystemReason(const std::string& text) {
    std::size_t at = text.rfind("error ");
    if (at == std::string::npos)
        return {};
    std::size_t colon = text.find(": ", at);
    if (colon == std::string::npos || colon == at + 6)
        return {};
    for (std::size_t i = at + 6; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return {};
    }
    return text.substr(colon + 2);
}

int keepTrace(enum rig_debug_level_e level, rig_ptr_t, const char* format, va_list args) {
    if (level != RIG_DEBUG_ERR && level != RIG_DEBUG_WARN)
        return 0;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = withoutFunctionName(text);
    if (auto system = quotedSystemReason(line); !system.empty())
        trace.systemReason = system;
    (level == RIG_DEBUG_ERR ? trace.lastError : trace.lastWarning) = line;
    return 0;
}

}  // namespace

void keepTraceOffScreen() {
    static std::once_flag once;
    std::call_once(once, [] {
        rig_set_debug_callback(keepTrace, nullptr);
        // Warnings carry the operating system's reason for a failed connection.
        rig_set_debug(RIG_DEBUG_WARN);
    });
}

void clearTrace() {
    trace = Trace{};
}

std::string reasonFor(int code) {
    std::string reason = !trace.lastError.empty() ? trace.lastError : trace.lastWarning;
    if (reason.empty()) {
        const char* text = rigerror2(code < 0 ? -code : code);
        reason = withoutFunctionName(text != nullptr ? text : "");
    }
    if (!trace.systemReason.empty() && reason.find(trace.systemReason) == std::string::npos)
        reason += " (" + trace.systemReason + ")";
    return reason;
}

bool isRefusal(int code) {
    switch (code < 0 ? -code : code) {
        case RIG_EINVAL:
        case RIG_ENIMPL:
        case RIG_ERJCTED:
        case RIG_ENAVAIL:
        case RIG_ENTARGET:
            return true;
        default:
            return false;
    }
}

}  // namespace rotor::hamlib
