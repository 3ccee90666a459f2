#include "rotor/radio_follow.hpp"

#include "rotor/hamlib_worker.hpp"
#include "tracker/model/rangerate.hpp"

namespace rotor {

void followRadio(Display& display, Radio& radio, RigWorker* rig, const Rotor* rotor,
                 const tracker::ElementSet& set, const tracker::Station& station,
                 long double dayNumber, tracker::UtcSecond second,
                 const std::optional<tracker::Pass>& pass) {
    const bool forRise = pass && pass->aos && pass->aos->second > second;
    const long double day = forRise ? pass->aos->second / 86400.0L : dayNumber;
    const long double rate = tracker::computeRangeRate(set, station, day).rangeRateKmPerS;
    if (rig != nullptr) {
        // The keys' offsets, not the ones the thread last tuned with.
        const tracker::FrequencyOffsets offsets = radio.offsets;
        rig->post(rate, forRise, offsets);
        radio = rig->shown();
        radio.offsets = offsets;
    }
    // The rows show the present rate, whether the rig has taken it yet or not.
    tuneRadio(radio, rate, forRise);
    draw(display, radioTexts(radio));
    if (rotor == nullptr || rotor->status.empty())
        draw(display,
             {{layout::textColumn, layout::statusRow, fittedTo(radio.status, layout::rowWidth)}});
}

}  // namespace rotor
