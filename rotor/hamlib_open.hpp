// The one open sequence of a Hamlib rotor and a Hamlib rig. Hamlib's rotator
// and rig APIs take the same steps under different names (rot_init and
// rig_init, rot_pathname and rig_pathname, ...); `Api` gives the names, the
// steps are written once. Included by rotor/hamlib_rotor.cpp and rotor/rig.cpp.
#pragma once

#include <hamlib/rig.h>

#include <climits>
#include <string>

#include "common/dataset.hpp"
#include "rotor/hamlib_common.hpp"

namespace rotor::hamlib {

// One setting of the device's configuration; false when Hamlib has no such
// setting or refuses the value, with Hamlib's reason in `reason`.
template <class Api>
bool setConf(typename Api::Handle* handle, const char* name, const std::string& value,
             std::string& reason) {
    return call(reason, [&] {
               const token_t token = Api::tokenLookup(handle, name);
               return token == RIG_CONF_END ? -RIG_EINVAL
                                            : Api::setConf(handle, token, value.c_str());
           }) == RIG_OK;
}

// Given the station file's model number, port (empty: the model's default)
// and serial speed (empty: the model's default) as written; makes the
// device's handle in `handle` (kept when a later step fails, for the caller
// to clean up), bounds its waits (longestTimeoutMs, mostRetries), sets the
// port and the speed, and opens it. Returns Ready once it is open: what the
// device answers is the caller's next step. `reason` gets Hamlib's words
// for a failure.
template <class Api>
HamlibOpenResult openSequence(const std::string& modelText, const std::string& port,
                              const std::string& baudText, typename Api::Handle*& handle,
                              std::string& reason) {
    keepTraceOffScreen();
    const common::ParsedWhole model = common::parseWholeNumber(modelText, 1, INT_MAX);
    if (!model.ok() || modelText.empty())
        return HamlibOpenResult::UnknownModel;
    call(reason, [&] {
        handle = Api::init(static_cast<int>(model.value));
        return handle != nullptr ? RIG_OK : -RIG_ENIMPL;
    });
    if (handle == nullptr)
        return HamlibOpenResult::UnknownModel;

    const hamlib_port_t& own = Api::port(handle);
    if (own.timeout > longestTimeoutMs)
        setConf<Api>(handle, "timeout", std::to_string(longestTimeoutMs), reason);
    if (own.retry > mostRetries)
        setConf<Api>(handle, "retry", std::to_string(mostRetries), reason);

    if (!port.empty() && !setConf<Api>(handle, Api::pathnameKey, port, reason))
        return HamlibOpenResult::BadPort;
    if (!baudText.empty()) {
        const common::ParsedWhole baud = common::parseWholeNumber(baudText, 1, INT_MAX);
        // A device on the network (or another port without a line speed) has
        // no use for the speed: it is checked as a number and left aside.
        const bool serial = Api::portType(handle) == RIG_PORT_SERIAL;
        if (!baud.ok() ||
            (serial && !setConf<Api>(handle, "serial_speed", std::to_string(baud.value), reason)))
            return HamlibOpenResult::BadBaud;
    }

    const int code = call(reason, [&] { return Api::open(handle); });
    if (code != RIG_OK)
        return code == -RIG_ETIMEOUT ? HamlibOpenResult::NoAnswer : HamlibOpenResult::NotReachable;
    return HamlibOpenResult::Ready;
}

}  // namespace rotor::hamlib
