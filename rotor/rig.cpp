/*
 * Keeps one Hamlib handle from open to close and turns its return codes into results the caller
 * can act on. Opening runs the shared open sequence, switches off Hamlib's cache, settles the
 * transmit path and finishes with a trial read of the receive frequency. That path then decides
 * how later calls address the radio: main and sub VFO, or the current VFO with split, which is
 * switched on at the first transmit setting. Calls on the open rig leave their failure text in one
 * shared reason string, so it has to be read before the next call.
 */
#include "rotor/rig.hpp"

#include <hamlib/rig.h>

#include <cmath>

#include "platform/cp437.hpp"
#include "rotor/hamlib_common.hpp"
#include "rotor/hamlib_open.hpp"

namespace rotor {

namespace {

using namespace platform::literals;

RIG* handle(void* rig) {
    return static_cast<RIG*>(rig);
}

// Hamlib's rig API for the one open sequence (rotor/hamlib_open.hpp).
struct RigApi {
    using Handle = RIG;
    static constexpr const char* pathnameKey = "rig_pathname";
    static RIG* init(int model) { return rig_init(static_cast<rig_model_t>(model)); }
    static token_t tokenLookup(RIG* rig, const char* name) { return rig_token_lookup(rig, name); }
    static int setConf(RIG* rig, token_t token, const char* value) {
        return rig_set_conf(rig, token, value);
    }
    static const hamlib_port_t& port(const RIG* rig) { return rig->state.rigport; }
    static int portType(const RIG* rig) { return rig->caps->port_type; }
    static int open(RIG* rig) { return rig_open(rig); }
};

// A rig for satellites: a main and a sub side that can be tuned directly,
// each without making it the current one first. Over the network the VFO of
// a command reaches the rig only when the daemon takes VFOs in its commands
// (rigctld --vfo), which its client does not tell: there the sub VFO is
// used only when asked for.
TransmitPath transmitPathOf(const RIG* rig, TransmitPath wanted) {
    const bool mainAndSub =
        (rig->state.vfo_list & RIG_VFO_MAIN) != 0 && (rig->state.vfo_list & RIG_VFO_SUB) != 0;
    const bool direct = (rig->caps->targetable_vfo & RIG_TARGETABLE_FREQ) != 0;
    const bool network = rig->caps->rig_model == RIG_MODEL_NETRIGCTL;
    // Split wins when asked for, and also covers a rig lacking either side or direct tuning, so a
    // request for the sub VFO can still end here.
    if (wanted == TransmitPath::Split || !mainAndSub || !direct)
        return TransmitPath::Split;
    // Only the automatic choice is turned down over the network; an explicit SubVfo passes on to
    // the return below.
    if (wanted == TransmitPath::Automatic && network)
        return TransmitPath::Split;
    return TransmitPath::SubVfo;
}

// The VFO the split transmits on: the second one of a rig with A and B.
vfo_t splitVfoOf(const RIG* rig) {
    // The order matters: a rig listing both B and Sub transmits on B. With neither listed, the
    // choice is left to Hamlib's generic transmit VFO.
    if ((rig->state.vfo_list & RIG_VFO_B) != 0)
        return RIG_VFO_B;
    if ((rig->state.vfo_list & RIG_VFO_SUB) != 0)
        return RIG_VFO_SUB;
    return RIG_VFO_TX;
}

// Hz as the rig takes them: whole.
freq_t wholeHz(long double hz) {
    // In the default rounding mode halves go to the even number, so 145900000.5 becomes 145900000
    // and 145900001.5 becomes 145900002.
    return static_cast<freq_t>(std::nearbyint(static_cast<double>(hz)));
}

}  // namespace

HamlibRig::~HamlibRig() {
    close();
}

RigOpenResult HamlibRig::open(const std::string& modelText, const std::string& port,
                              const std::string& baudText, TransmitPath wanted) {
    // Releases an earlier handle before rig_ is overwritten and clears splitOn_, so the new handle
    // gets its own split command.
    close();
    modelText_ = modelText;
    port_ = port;
    baudText_ = baudText;
    wanted_ = wanted;
    reason_.clear();
    RIG* rig = nullptr;
    const RigOpenResult result =
        hamlib::openSequence<RigApi>(modelText, port, baudText, rig, reason_);
    // Stored before the result is looked at, so that close() can clean up a handle left by a
    // sequence that did not end in Ready.
    rig_ = rig;
    if (result != RigOpenResult::Ready)
        return result;
    // Must be set before the trial read below, because receiveHz() returns nothing while isOpen()
    // is false.
    opened_ = true;
    // Hamlib would answer from what it set a moment ago; the dial shows only
    // in what the rig itself says.
    hamlib::call(reason_, [&] { return rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0); });
    // After the open: the network daemon passes on its rig's VFOs.
    path_ = transmitPathOf(rig, wanted);
    // The path has to be settled first, since it picks the VFO read here. On NoAnswer the handle
    // stays open and isOpen() remains true until close() or another open.
    if (!receiveHz())
        return RigOpenResult::NoAnswer;
    return RigOpenResult::Ready;
}

bool HamlibRig::reopen() {
    // After close() there is no handle, so this returns false even though the earlier settings are
    // still stored.
    if (rig_ == nullptr)
        return false;
    // Copies: open starts by forgetting them.
    const std::string model = modelText_;
    const std::string port = port_;
    const std::string baud = baudText_;
    RigOpenResult result = open(model, port, baud, wanted_);
    return result == RigOpenResult::Ready;
}

void HamlibRig::close() {
    if (rig_ == nullptr)
        return;
    RIG* rig = handle(rig_);
    std::string ignored;  // what closing says changes nothing
    // A handle that was set up but never opened skips rig_close and only gets the cleanup, which
    // frees it and therefore comes last.
    if (opened_)
        hamlib::call(ignored, [&] { return rig_close(rig); });
    hamlib::call(ignored, [&] { return rig_cleanup(rig); });
    rig_ = nullptr;
    opened_ = false;
    // If this stayed true, ensureSplit() would skip the command on the next handle and transmit
    // frequencies would go to a rig without split.
    splitOn_ = false;
}

std::string HamlibRig::modelName() const {
    if (rig_ == nullptr)
        return {};
    const rig_caps* caps = handle(rig_)->caps;
    std::string name = caps->mfg_name != nullptr ? caps->mfg_name : "";
    // The blank is added only after a manufacturer, so a missing one leaves the model name without
    // a leading blank.
    if (caps->model_name != nullptr)
        name += (name.empty() ? "" : " ") + std::string(caps->model_name);
    return name;
}

bool HamlibRig::setReceiveHz(long double hz) {
    if (!isOpen())
        return false;
    // Must match the VFO that receiveHz() reads, or a frequency set here would be compared with
    // another side's dial.
    const vfo_t vfo = path_ == TransmitPath::SubVfo ? RIG_VFO_MAIN : RIG_VFO_CURR;
    return hamlib::call(reason_, [&] { return rig_set_freq(handle(rig_), vfo, wholeHz(hz)); }) ==
           RIG_OK;
}

namespace {

// A rig's answer to one setting.
SettingAnswer answerOf(int code) {
    if (code == RIG_OK)
        return SettingAnswer::Taken;
    // Keeps a rig that cannot do something apart from one that did not carry it out for another
    // reason, such as a lost line.
    return hamlib::isRefusal(code) ? SettingAnswer::Refused : SettingAnswer::Failed;
}

}  // namespace

SettingAnswer HamlibRig::ensureSplit() {
    // One split command serves the whole life of the handle, so repeated Doppler tuning costs one
    // call per transmit frequency instead of two.
    if (splitOn_)
        return SettingAnswer::Taken;
    const SettingAnswer answer = answerOf(hamlib::call(reason_, [&] {
        return rig_set_split_vfo(handle(rig_), RIG_VFO_CURR, RIG_SPLIT_ON,
                                 splitVfoOf(handle(rig_)));
    }));
    // Only success is remembered; after a refusal or failure the next transmit call tries the
    // split again.
    splitOn_ = answer == SettingAnswer::Taken;
    return answer;
}

SettingAnswer HamlibRig::setTransmitHz(long double hz) {
    if (!isOpen())
        return SettingAnswer::Failed;
    if (path_ == TransmitPath::SubVfo) {
        return answerOf(hamlib::call(
            reason_, [&] { return rig_set_freq(handle(rig_), RIG_VFO_SUB, wholeHz(hz)); }));
    }
    // Split has to be on before its frequency is set. Its own refusal or failure is handed back as
    // the answer to the tuning.
    if (const SettingAnswer split = ensureSplit(); split != SettingAnswer::Taken)
        return split;
    return answerOf(hamlib::call(
        reason_, [&] { return rig_set_split_freq(handle(rig_), RIG_VFO_CURR, wholeHz(hz)); }));
}

SettingAnswer HamlibRig::setModes(std::optional<tracker::RadioMode> receive,
                                  std::optional<tracker::RadioMode> transmit) {
    if (!isOpen())
        return SettingAnswer::Failed;
    auto hamlibMode = [](tracker::RadioMode mode) {
        return rig_parse_mode(std::string(tracker::radioModeName(mode)).c_str());
    };
    const auto answer = answerOf;
    RIG* rig = handle(rig_);
    const bool sub = path_ == TransmitPath::SubVfo;
    if (receive) {
        const SettingAnswer taken = answer(hamlib::call(reason_, [&] {
            // RIG_PASSBAND_NOCHANGE keeps the filter width the operator has chosen while the mode
            // changes.
            return rig_set_mode(rig, sub ? RIG_VFO_MAIN : RIG_VFO_CURR, hamlibMode(*receive),
                                RIG_PASSBAND_NOCHANGE);
        }));
        // The transmit side is not attempted once the receive mode fails. The reverse is not
        // undone: a receive mode already taken stays when the transmit mode is refused.
        if (taken != SettingAnswer::Taken)
            return taken;
    }
    if (transmit) {
        if (sub) {
            return answer(hamlib::call(reason_, [&] {
                return rig_set_mode(rig, RIG_VFO_SUB, hamlibMode(*transmit), RIG_PASSBAND_NOCHANGE);
            }));
        }
        if (const SettingAnswer split = ensureSplit(); split != SettingAnswer::Taken)
            return split;
        return answer(hamlib::call(reason_, [&] {
            return rig_set_split_mode(rig, RIG_VFO_CURR, hamlibMode(*transmit),
                                      RIG_PASSBAND_NOCHANGE);
        }));
    }
    // Reached when no transmit mode was given; with both sides empty the rig is not contacted and
    // the answer is still Taken.
    return SettingAnswer::Taken;
}

std::optional<long double> HamlibRig::receiveHz() {
    if (!isOpen())
        return std::nullopt;
    freq_t hz = 0;
    const vfo_t vfo = path_ == TransmitPath::SubVfo ? RIG_VFO_MAIN : RIG_VFO_CURR;
    // An empty result covers both a closed rig and a failed read; only the failed read goes
    // through Hamlib and can leave a new reason.
    if (hamlib::call(reason_, [&] { return rig_get_freq(handle(rig_), vfo, &hz); }) != RIG_OK)
        return std::nullopt;
    return static_cast<long double>(hz);
}

std::string rigFailureMessage(RigOpenResult result, const std::string& modelText,
                              const std::string& port, const std::string& baudText,
                              const std::string& reason) {
    // Without a port the model's default was used, so the message names just the radio.
    const std::string where =
        port.empty() ? std::string("Funkgerät"_cp437) : std::string("Funkgerät an "_cp437) + port;
    switch (result) {
        case RigOpenResult::UnknownModel:
            return std::string("Funkgerätemodell "_cp437) + modelText +
                   " ist Hamlib unbekannt (Liste: rigctl -l).";
        case RigOpenResult::BadPort:
            return "RIGPORT " + port + " nicht angenommen: " + reason;
        case RigOpenResult::BadBaud:
            return "RIGBAUD " + baudText + " ist keine serielle Geschwindigkeit.";
        case RigOpenResult::NotReachable:
            return where + " nicht erreichbar: " + reason;
        case RigOpenResult::NoAnswer:
            return where + " antwortet nicht.";
        // Success has no message: the caller gets an empty string.
        case RigOpenResult::Ready:
            break;
    }
    return {};
}

}  // namespace rotor
