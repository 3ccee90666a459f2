/*
 * Keeps a satellite's radio frequencies in step with its motion and words them for the screen.
 * startRadio or radioOf builds the Radio, and tuneRadio is then called again and again with the
 * latest range rate; each call works from what the one before left in the Radio: the last setting,
 * the failure flag and the plan the dial has moved. The rig is reached only through the kind's
 * function table, and without one the frequencies are just shown. radioTexts reads the same plan
 * and offsets, so it needs no rig.
 */
#include "rotor/radio.hpp"

#include <cmath>

#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "rotor/rig.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

// These adapters use the pointer unchecked, so a radio with this table must carry an opened rig;
// one without a rig has no table and never gets here.
bool rigSetReceive(RadioDevice& device, long double hz) {
    return device.hamlib->setReceiveHz(hz);
}
SettingAnswer rigSetTransmit(RadioDevice& device, long double hz) {
    return device.hamlib->setTransmitHz(hz);
}
SettingAnswer rigSetModes(RadioDevice& device, std::optional<tracker::RadioMode> receive,
                          std::optional<tracker::RadioMode> transmit) {
    return device.hamlib->setModes(receive, transmit);
}
std::optional<long double> rigReadReceive(RadioDevice& device) {
    return device.hamlib->receiveHz();
}
bool rigReopen(RadioDevice& device) {
    return device.hamlib->reopen();
}
std::string rigReason(const RadioDevice& device) {
    return device.hamlib->reason();
}

constexpr RadioFunctions hamlibRigFunctions = {rigSetReceive,  rigSetTransmit, rigSetModes,
                                               rigReadReceive, rigReopen,      rigReason};

std::string megahertz(long double hz) {
    return common::formatFixed(hz / 1e6L, 6) + " MHz";
}

std::string signedText(long double value, int decimals) {
    std::string text = common::formatFixed(value, decimals);
    // A plus goes only before a text with a digit other than 0: 5.25 with three decimals gives
    // +5.250, but 0 gives 0.000.
    if (text.find_first_not_of("-0.") != std::string::npos && text[0] != '-')
        text.insert(0, "+");
    return text;
}

void fail(Radio& radio) {
    // The flag makes the next tuneRadio call reopen the rig before anything else, so a failure
    // costs the rest of this pass only.
    radio.lost = true;
    radio.status = radioFailureStatus(radio.kind.functions->reason(radio.device));
}

// One side: set when its whole Hz changed.
bool unchanged(std::optional<long double> wanted, std::optional<long double> before) {
    // A side without a wanted frequency counts as unchanged, which lets the callers read the
    // wanted value once this returns false. An unknown earlier value counts as changed.
    return !wanted || (before && *before == *wanted);
}

// The offset in Hz behind a frequency on the screen, when there is one.
std::string offsetText(std::int64_t hz) {
    if (hz == 0)
        return {};
    return " (" + signedText(static_cast<long double>(hz), 0) + " Hz)";
}

}  // namespace

RadioKind hamlibRigKind(HamlibRig& rig) {
    return {rig.modelName(), &hamlibRigFunctions};
}

Radio radioOf(const tracker::SatelliteFrequencies& block, RadioKind kind, RadioDevice device) {
    Radio radio;
    radio.kind = std::move(kind);
    radio.device = device;
    radio.plan = tracker::transponderPlan(block);
    // Plan and home start out equal; later only the plan follows the dial, while home stays the
    // fixed point for withinPassband.
    radio.home = radio.plan;
    radio.block = block;
    radio.offsets = block.offsets;
    radio.side = block.doppler;
    radio.mode = block.mode;
    return radio;
}

// At namespace scope: inside the function body clang 14 crashes on this
// literal when it instruments for the fuzzers.
constexpr std::string_view radioFailureHead = "Funkgerätefehler: "_cp437;
constexpr std::string_view modeRefusedHead = "Funkgerät nimmt den Modus "_cp437;
constexpr std::string_view awayHead = "Funkgerät empfängt "_cp437;
constexpr std::string_view receiveOnlyText =
    "Funkgerät kann nicht senden: nur der Empfang wird nachgeführt"_cp437;
constexpr std::string_view awayTail = ", weit ab vom Downlink: nicht nachgeführt"_cp437;

std::string radioFailureStatus(const std::string& reason) {
    return statusRowText(std::string(radioFailureHead), reason, " - neuer Versuch in 1 s");
}

bool withinPassband(long double blockHz, long double tunedHz) {
    // For 145.9 MHz the Doppler part is about 5.8 kHz, so with the transponder's width the reach
    // is about 255.8 kHz to either side.
    const long double reachHz =
        std::fabs(blockHz) * largestRangeRateKmPerS / tracker::speedOfLightKmPerS +
        transponderWidthHz;
    return std::fabs(tunedHz - blockHz) <= reachHz;
}

std::string receiveOnlyStatus() {
    return std::string(receiveOnlyText);
}

std::string radioStalledStatus(long seconds) {
    return std::string("Funkgerät antwortet seit "_cp437) + std::to_string(seconds) + " s nicht";
}

std::string awayStatus(long double receivedHz) {
    return statusRowText(std::string(awayHead) + megahertz(receivedHz), "", std::string(awayTail));
}

std::string transmitRefusedStatus(long double transmitHz) {
    return statusRowText("Uplink " + megahertz(transmitHz), "",
                         " weit ab vom Band: nicht gesendet");
}

std::string modeRefusedStatus(tracker::RadioMode mode, const std::string& reason) {
    return statusRowText(
        std::string(modeRefusedHead) + std::string(tracker::radioModeName(mode)) + " nicht an: ",
        reason, "");
}

void tuneRadio(Radio& radio, long double rangeRateKmPerS, bool forRise) {
    radio.rangeRateKmPerS = rangeRateKmPerS;
    radio.forRise = forRise;
    const RadioFunctions* functions = radio.kind.functions;
    if (functions == nullptr)
        return;
    if (radio.lost) {
        if (!functions->reopen(radio.device))
            return fail(radio);
        // A rig opened anew may stand anywhere: what it reports now is no dial.
        radio.lost = false;
        // The mode is asked for again, and without a last setting the dial check below is skipped
        // and both sides are set anew in this call.
        radio.modeSet = false;
        radio.tuned.reset();
    }
    const bool transmits = radio.plan.uplinkHz && !radio.receiveOnly;
    if (!radio.modeSet && radio.mode) {
        const auto receive = radio.plan.downlinkHz ? radio.mode : std::nullopt;
        const auto transmit = transmits ? radio.mode : std::nullopt;
        const SettingAnswer answer = functions->setModes(radio.device, receive, transmit);
        if (answer == SettingAnswer::Failed)
            return fail(radio);
        // A refusal is kept as text and the mode still counts as set below, so the rig is not
        // asked every second. After a failure modeSet stays false.
        radio.modeRefusal = answer == SettingAnswer::Refused
                                ? modeRefusedStatus(*radio.mode, functions->reason(radio.device))
                                : std::string();
    }
    radio.modeSet = true;
    // The operator's dial: a receive frequency that is not the one set.
    if (radio.tuned && radio.tuned->receiveHz) {
        const std::optional<long double> reported = functions->readReceive(radio.device);
        if (!reported)
            return fail(radio);
        // The limit itself is still no turn: set to 145900000 Hz, a report of 145900005 is ignored
        // and one of 145900006 moves the plan.
        if (std::fabs(*reported - *radio.tuned->receiveHz) > dialToleranceHz) {
            // Measured from home, not from the plan: the plan moves with each turn, so many small
            // turns could otherwise carry it off the passband unnoticed.
            if (!withinPassband(*radio.home.downlinkHz, *reported)) {
                // Gone elsewhere: left alone there, the transmitter on the
                // last good uplink, until the dial is back on the passband.
                radio.away = true;
                // The last setting is kept, so the next call reads the dial again and notices when
                // it is back.
                radio.status = awayStatus(*reported);
                return;
            }
            // Back from elsewhere, the frequency was chosen for the present rate.
            const long double rate = radio.away ? rangeRateKmPerS : radio.tuned->rangeRateKmPerS;
            radio.plan =
                tracker::followDial(radio.plan, radio.offsets, radio.side, *reported, rate);
            // The comparison further down then starts from the dial's frequency, and the receiver
            // is set only if the present rate asks for another.
            radio.tuned->receiveHz = *reported;  // where the rig stands now
        }
        radio.away = false;
    }
    tracker::RadioTuning wanted =
        tracker::groundFrequencies(radio.plan, radio.offsets, radio.side, rangeRateKmPerS);
    if (radio.receiveOnly)
        wanted.transmitHz.reset();
    // Checked before either side is set. The last setting survives this return, so the next call
    // can still compare the dial with it.
    if (wanted.transmitHz && radio.home.uplinkHz &&
        (*wanted.transmitHz <= 0 || !withinPassband(*radio.home.uplinkHz, *wanted.transmitHz))) {
        radio.status = transmitRefusedStatus(*wanted.transmitHz);
        return;
    }
    // Copied out because the last setting is cleared next; both are empty on the first pass and
    // after a reopening, which makes each wanted side count as changed.
    const std::optional<long double> receiveBefore =
        radio.tuned ? radio.tuned->receiveHz : std::nullopt;
    const std::optional<long double> transmitBefore =
        radio.tuned ? radio.tuned->transmitHz : std::nullopt;
    // Forgotten until both sides took it, so that a failed side is set again.
    radio.tuned.reset();
    if (!unchanged(wanted.receiveHz, receiveBefore) &&
        !functions->setReceive(radio.device, *wanted.receiveHz))
        return fail(radio);
    if (!unchanged(wanted.transmitHz, transmitBefore)) {
        const SettingAnswer answer = functions->setTransmit(radio.device, *wanted.transmitHz);
        if (answer == SettingAnswer::Failed)
            return fail(radio);
        if (answer == SettingAnswer::Refused) {
            // A receiver, or a rig without split: asked no more.
            radio.receiveOnly = true;
            wanted.transmitHz.reset();
        }
    }
    radio.tuned = wanted;
    // The missing transmitter takes precedence over a refused mode. With neither, the text is
    // empty and clears an earlier failure or away message.
    radio.status = radio.receiveOnly ? receiveOnlyStatus() : radio.modeRefusal;
}

bool uplinkOffsetMovable(const Radio& radio) {
    return radio.plan.uplinkHz.has_value() && !radio.receiveOnly;
}

void moveUplinkOffset(Radio& radio, std::int64_t stepHz) {
    std::int64_t hz = radio.offsets.uplinkHz + stepHz;
    // A step that would pass the limit stops at it: 30 Hz below the maximum, a step of 100 adds
    // only 30. The rig gets the new offset with the next tuneRadio call.
    if (hz > tracker::maxOffsetHz)
        hz = tracker::maxOffsetHz;
    if (hz < -tracker::maxOffsetHz)
        hz = -tracker::maxOffsetHz;
    radio.offsets.uplinkHz = hz;
}

bool offsetsChanged(const Radio& radio) {
    // Compared with the block's own offsets, so a move that has been undone counts as no change.
    return radio.offsets != radio.block.offsets;
}

std::vector<ScreenText> radioTexts(const Radio& radio) {
    using namespace layout;
    std::string rate = "Radialgeschwindigkeit " + signedText(radio.rangeRateKmPerS, 3) + " km/s";
    // Computed afresh from the plan instead of taken from the last setting, so the rows are filled
    // without a rig and show a moved offset at once.
    tracker::RadioTuning tuning =
        tracker::groundFrequencies(radio.plan, radio.offsets, radio.side, radio.rangeRateKmPerS);
    if (radio.receiveOnly)
        tuning.transmitHz.reset();
    if (radio.plan.downlinkHz) {
        rate +=
            "  Doppler " +
            signedText(tracker::downlinkShiftHz(*radio.plan.downlinkHz, radio.rangeRateKmPerS), 0) +
            " Hz";
    }
    if (radio.forRise)
        rate += std::string("  (für den Aufgang)"_cp437);
    std::string frequencies;
    if (tuning.receiveHz)
        frequencies =
            "Downlink " + megahertz(*tuning.receiveHz) + offsetText(radio.offsets.downlinkHz);
    if (tuning.transmitHz)
        frequencies += (frequencies.empty() ? "" : "  ") + std::string("Uplink ") +
                       megahertz(*tuning.transmitHz) + offsetText(radio.offsets.uplinkHz);
    if (radio.mode)
        frequencies += "  " + std::string(tracker::radioModeName(*radio.mode));
    return {{textColumn, dopplerRow, fittedTo(rate, rowWidth)},
            {textColumn, frequencyRow, fittedTo(frequencies, rowWidth)}};
}

std::optional<Radio> startRadio(const RotorSettings& settings, const tracker::ElementSet& set,
                                const tracker::Diagnostics& warn) {
    const tracker::FrequencyFile file =
        tracker::readFrequencyFile(std::string(tracker::frequencyFileName), warn);
    const tracker::SatelliteFrequencies* block = tracker::findFrequencies(file, set.name);
    if (block == nullptr) {
        if (settings.hamlibRig && warn) {
            warn(std::string("Kein Eintrag für "_cp437) + set.name + " in " +
                 std::string(tracker::frequencyFileName) +
                 std::string(": das Funkgerät wird nicht abgestimmt."_cp437));
        }
        return std::nullopt;
    }
    // The block belongs to the local file, so radioOf has to copy it before this returns. The
    // empty kind has no functions, and tuneRadio then only notes the rate.
    return radioOf(*block, {}, {});
}

}  // namespace rotor
