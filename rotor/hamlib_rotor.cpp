/*
 * Drives one rotor through Hamlib's rotator API and offers it as a rotor kind whose functions call
 * the device directly, in the caller's thread. Opening runs the shared open sequence through
 * RotorApi, takes over the travel limits and asks once for the position; after that, commands and
 * questions go to the same handle, and a failed Hamlib call leaves its words in reason_. Reopening
 * repeats the open with the remembered settings. The free functions at the end fit the class to
 * the RotorFunctions table and turn an open result into the line for the user.
 */
#include "rotor/hamlib_rotor.hpp"

#include <hamlib/rotator.h>

#include <string_view>

#include "rotor/hamlib_common.hpp"
#include "rotor/hamlib_open.hpp"

namespace rotor {

namespace {

ROT* handle(void* rot) {
    return static_cast<ROT*>(rot);
}

// Hamlib's rotator API for the one open sequence (rotor/hamlib_open.hpp).
struct RotorApi {
    using Handle = ROT;
    static constexpr const char* pathnameKey = "rot_pathname";
    static ROT* init(int model) { return rot_init(static_cast<rot_model_t>(model)); }
    static token_t tokenLookup(ROT* rot, const char* name) { return rot_token_lookup(rot, name); }
    static int setConf(ROT* rot, token_t token, const char* value) {
        return rot_set_conf(rot, token, value);
    }
    static const hamlib_port_t& port(const ROT* rot) { return rot->state.rotport; }
    // Comes from the model's capabilities, not from the port text: openSequence passes the serial
    // speed on only when this is RIG_PORT_SERIAL.
    static int portType(const ROT* rot) { return rot->caps->port_type; }
    static int open(ROT* rot) { return rot_open(rot); }
};

}  // namespace

HamlibRotor::~HamlibRotor() {
    close();
}

HamlibOpenResult HamlibRotor::open(const std::string& modelText, const std::string& port,
                                   const std::string& baudText) {
    // A second open must not lose the first handle, so the old one is closed and cleaned up before
    // rot_ is written again.
    close();
    reason_.clear();
    modelText_ = modelText;
    port_ = port;
    baudText_ = baudText;

    ROT* rot = nullptr;
    const HamlibOpenResult result =
        hamlib::openSequence<RotorApi>(modelText, port, baudText, rot, reason_);
    // Kept before the result is looked at: openSequence leaves a handle behind when a later step
    // fails, and close() can free it only through rot_.
    rot_ = rot;
    if (result != HamlibOpenResult::Ready)
        return result;
    // Must come before position(), which refuses to ask while isOpen() is false. It stays set when
    // the rotor gives no answer, so that close() then also calls rot_close.
    opened_ = true;
    // After the open: the network daemon passes on its rotor's own limits.
    limits_.minAzimuthDeg = rot->state.min_az;
    limits_.maxAzimuthDeg = rot->state.max_az;
    limits_.minElevationDeg = rot->state.min_el;
    limits_.maxElevationDeg = rot->state.max_el;

    if (!position())
        return HamlibOpenResult::NoAnswer;
    return HamlibOpenResult::Ready;
}

bool HamlibRotor::reopen() {
    if (modelText_.empty())
        return false;
    // Copies: open() starts by forgetting what it was given.
    const std::string model = modelText_, port = port_, baud = baudText_;
    return open(model, port, baud) == HamlibOpenResult::Ready;
}

// May be called at any time and more than once: without a handle it returns at once. rot_close is
// made only for a handle that was opened, while rot_cleanup frees the handle in either case, so it
// comes last.
void HamlibRotor::close() {
    if (rot_ == nullptr)
        return;
    ROT* rot = handle(rot_);
    std::string ignored;  // what closing says changes nothing
    if (opened_)
        hamlib::call(ignored, [&] { return rot_close(rot); });
    hamlib::call(ignored, [&] { return rot_cleanup(rot); });
    rot_ = nullptr;
    opened_ = false;
}

std::string HamlibRotor::modelName() const {
    if (rot_ == nullptr)
        return {};
    const rot_caps* caps = handle(rot_)->caps;
    // Hamlib's two names are C strings that may be null; a missing one is left out, and the space
    // is set only between two names.
    std::string name = caps->mfg_name != nullptr ? caps->mfg_name : "";
    if (caps->model_name != nullptr)
        name += (name.empty() ? "" : " ") + std::string(caps->model_name);
    return name;
}

// Without an open rotor it returns false and makes no Hamlib call, so reason_ keeps what it held
// before.
bool HamlibRotor::setPosition(const RotorPosition& position) {
    if (!isOpen())
        return false;
    return hamlib::call(reason_, [&] {
               return rot_set_position(handle(rot_), static_cast<azimuth_t>(position.azimuthDeg),
                                       static_cast<elevation_t>(position.elevationDeg));
           }) == RIG_OK;
}

std::optional<RotorPosition> HamlibRotor::position() {
    if (!isOpen())
        return std::nullopt;
    azimuth_t azimuth = 0;
    elevation_t elevation = 0;
    if (hamlib::call(reason_, [&] {
            return rot_get_position(handle(rot_), &azimuth, &elevation);
        }) != RIG_OK)
        return std::nullopt;
    return RotorPosition{azimuth, elevation};
}

namespace {

DeviceCommand hamlibCommand(const RotorDevice&, const Aim&, const RotorPosition& direction) {
    return {direction, direction.azimuthDeg, direction.elevationDeg};
}

bool hamlibSend(RotorDevice& device, const DeviceCommand& command) {
    return device.hamlib->setPosition(command.direction);
}

std::optional<RotorPosition> hamlibReadPosition(RotorDevice& device) {
    return device.hamlib->position();
}

bool hamlibReopen(RotorDevice& device) {
    return device.hamlib->reopen();
}

std::string hamlibReason(const RotorDevice& device) {
    return device.hamlib->reason();
}

// Called in the caller's thread: each call comes back within Hamlib's
// bounded timeouts, or when the kernel gives up a connect.
std::optional<long> hamlibStalled(const RotorDevice&) {
    return std::nullopt;
}

// The entries are matched to the fields of RotorFunctions by position alone, so their order must
// follow that struct.
constexpr RotorFunctions hamlibFunctions = {hamlibCommand, hamlibSend,   hamlibReadPosition,
                                            hamlibReopen,  hamlibReason, hamlibStalled};

}  // namespace

// Call it after a successful open: the name is read from the handle and the travel is what open()
// stored, both copied as they are now. The functions reach the rotor through RotorDevice, which
// the caller has to fill in.
RotorKind hamlibKind(HamlibRotor& rotor) {
    RotorKind kind;
    kind.name = rotor.modelName();
    kind.unit = CommandUnit::Degree;
    kind.stepDeg = 1;
    kind.travel = rotor.limits();
    kind.reportsPosition = true;
    kind.functions = &hamlibFunctions;
    return kind;
}

std::string hamlibFailureMessage(HamlibOpenResult result, const std::string& modelText,
                                 const std::string& port, const std::string& baudText,
                                 const std::string& reason) {
    // With port "/dev/ttyUSB0" the messages begin "Rotor an /dev/ttyUSB0"; with none given, just
    // "Rotor".
    const std::string where = port.empty() ? std::string("Rotor") : "Rotor an " + port;
    switch (result) {
        case HamlibOpenResult::UnknownModel:
            return "Rotormodell " + modelText + " ist Hamlib unbekannt (Liste: rotctl -l).";
        case HamlibOpenResult::BadPort:
            return "ROTORPORT " + port + " nicht angenommen: " + reason;
        case HamlibOpenResult::BadBaud:
            return "ROTORBAUD " + baudText + " ist keine serielle Geschwindigkeit.";
        case HamlibOpenResult::NotReachable:
            return where + " nicht erreichbar: " + reason;
        case HamlibOpenResult::NoAnswer:
            return where + " antwortet nicht.";
        // Ready is no failure and gives the empty string below the switch.
        case HamlibOpenResult::Ready:
            break;
    }
    return {};
}

}  // namespace rotor
