#include "rotor/follow.hpp"

#include <cmath>
#include <cstdio>

#include "astro/astro.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "rotor/aim.hpp"
#include "rotor/radio_follow.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/model/sgp4model.hpp"
#include "tracker/report.hpp"
#include "tracker/station/clockcheck.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

using astro::secondsPerDay;
// A search that found no rise is repeated after this many days (one hour).
constexpr long double noRiseRetryDays = 1.0L / 24;
// How long the screen says that the rotor turns round, days (one minute,
// about what a rotor needs for a full turn).
constexpr long double turningRoundDays = 60 / secondsPerDay;

// Seconds the rotor starts for a pass's first direction before the plan's
// lead says it must, for a rotor a little slower than its ROTORTEMPO and the
// second the command takes.
constexpr long double prePositionMarginS = 10;

constexpr std::string_view followPrompt =
    "folgt dem Satelliten - Cursortasten: von Hand - abbrechen mit ESCape";
constexpr std::string_view radioOnlyPrompt = "folgt dem Satelliten - abbrechen mit ESCape";
constexpr std::string_view noRotorLine =
    "Kein Rotor eingestellt: nur das Funkgerät folgt dem Satelliten."_cp437;
constexpr std::string_view offsetKeysLine =
    "Uplink-Versatz: Bild auf/Bild ab 10 Hz, Tasten + und - 100 Hz"_cp437;

// The whole UTC second of a day number (that of a whole second).
tracker::UtcSecond wholeSecondOf(long double dayNumber) {
    return static_cast<tracker::UtcSecond>(std::llround(dayNumber * secondsPerDay));
}

std::string row(std::string text) {
    return fittedTo(std::move(text), layout::rowWidth);
}

std::string fixed(long double value, int decimals) {
    return common::formatFixed(value, decimals);
}

// One pass of the loop: the clock, and its day number.
struct Moment {
    tracker::ClockReading clock;
    long double day = 0;
};

Moment momentNow(const tracker::Station& station) {
    Moment now;
    now.clock = tracker::readClock();
    now.day = tracker::dayNumber(now.clock, station.timeZoneHours);
    return now;
}

// The pass in progress or the next one, and its plan: searched again once
// it is over, and every hour while there is none.
struct NextPass {
    bool searched = false;
    long double searchedDay = 0;
    std::optional<tracker::Pass> pass;
    tracker::PassPlan plan;
    std::optional<Rise> rise;  // the pass's AOS as the screen shows it, while it is ahead
    std::string riseTime;
};

void lookAhead(NextPass& next, const tracker::ElementSet& set, const tracker::Station& station,
               const tracker::RotorTravel& travel, const Moment& now) {
    const long double wholeSecond = now.day - now.clock.hundredths / (secondsPerDay * 100);
    const tracker::UtcSecond second = wholeSecondOf(wholeSecond);
    const bool stale = !next.searched || (next.pass ? next.pass->lastSecond < second
                                                    : now.day - next.searchedDay > noRiseRetryDays);
    if (stale) {
        next.searched = true;
        next.searchedDay = now.day;
        next.pass =
            tracker::findNextPass(set, station, second, riseSearchSeconds, horizonElevationDeg);
        if (next.pass && !next.pass->aos)
            next.pass.reset();  // one that never sets, or begins beyond the search
        next.plan = next.pass
                        ? tracker::planPass(tracker::passTrack(set, station, *next.pass), travel)
                        : tracker::PassPlan{};
    }
    next.rise.reset();
    if (next.pass && next.pass->aos->second > second) {
        // The AOS and its azimuth as the pass search found them, as zelplan lists them.
        const long secondsAhead = static_cast<long>(next.pass->aos->second - second);
        next.rise = Rise{secondsAhead, next.pass->aos->azimuthDeg};
        next.riseTime = utcTimeText(now.clock, station.timeZoneHours, secondsAhead);
    }
}

// The plan's command for `second`, if the plan covers it.
const tracker::RotorCommand* planned(const NextPass& next, tracker::UtcSecond second) {
    const auto& commands = next.plan.commands;
    if (commands.empty() || second < commands.front().second || second > commands.back().second)
        return nullptr;
    return &commands[static_cast<std::size_t>(second - commands.front().second)];
}

// An aim at a direction in the rotor's coordinates: where it points on the
// sky (over the top, the opposite azimuth) for the screen.
Aim plannedAim(const RotorSettings& settings, long double rotorAzimuthDeg,
               long double rotorElevationDeg) {
    long double azimuth = rotorAzimuthDeg;
    long double elevation = rotorElevationDeg;
    if (elevation > 90) {
        azimuth += 180;
        elevation = 180 - elevation;
    }
    azimuth = std::fmod(azimuth, 360.0L);
    if (azimuth < 0)
        azimuth += 360;
    Aim aim{azimuth, elevation, turnFromStop(settings, azimuth)};
    aim.planned = RotorPosition{rotorAzimuthDeg, rotorElevationDeg};
    return aim;
}

// Where to point: along the pass's plan while it is up; before it, where
// the plan begins; with no plan at the satellite while it is up; with no
// pass in sight where the antenna is.
Aim aimFor(const RotorSettings& settings, const tracker::Observation& obs, bool up,
           const NextPass& next, tracker::UtcSecond second, const std::optional<Aim>& sent) {
    if (const tracker::RotorCommand* command = planned(next, second))
        return plannedAim(settings, command->azimuthDeg, command->elevationDeg);
    if (!up && next.rise && !next.plan.commands.empty()) {
        // The rotor waits where it stands (after a pass at its LOS) until it
        // must start for the pass's first direction, however far away in its
        // travel that is; at the start, where it stands is not known.
        if (sent && next.rise->secondsAhead > next.plan.prePositionLeadS + prePositionMarginS)
            return *sent;
        return plannedAim(settings, next.plan.prePositionAzimuthDeg,
                          next.plan.prePositionElevationDeg);
    }
    Aim aim;
    if (up)
        aim = {obs.azimuthDeg, obs.elevationDeg, 0};
    else if (next.rise)
        aim = {next.rise->azimuthDeg, 0, 0};
    else
        aim = sent ? *sent : Aim{obs.azimuthDeg, 0, 0};
    aim.turnDeg = turnFromStop(settings, aim.azimuthDeg);
    return aim;
}

// Says for a minute that the rotor turns round, from the moment a direction
// of the pass lies the long way round from the one before.
struct TurnWatch {
    bool lastWasUp = false;
    long double untilDay = -1;
};

// Sends `aim` when it is another step for the rotor; true while the screen is
// to say that the rotor turns round.
bool aimRotor(Rotor& rotor, std::optional<Aim>& sent, const Aim& aim, bool up, TurnWatch& turn,
              long double day) {
    if (!sent || !sameStep(rotor, *sent, aim)) {
        if (sent && up && turn.lastWasUp &&
            turnsRound(rotorDirection(rotor, *sent).azimuthDeg,
                       rotorDirection(rotor, aim).azimuthDeg)) {
            turn.untilDay = day + turningRoundDays;
        }
        command(rotor, aim);
        sent = aim;
    }
    turn.lastWasUp = up;
    return up && day < turn.untilDay;
}

// Milliseconds until the clock's next whole second, at least 10.
int untilNextSecondMs(const tracker::ClockReading& clock) {
    const int waitMs = 1000 - clock.hundredths * 10;
    return waitMs < 10 ? 10 : waitMs;
}

}  // namespace

std::string utcTimeText(const tracker::ClockReading& clock, int timeZoneHours, long secondsAhead) {
    const tracker::UtcTime utc = tracker::utcTimeAfter(clock, timeZoneHours, secondsAhead);
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d UTC", utc.day, utc.month, utc.year,
                  utc.hour, utc.minute, utc.second);
    return text;
}

std::vector<ScreenText> followTexts(const FollowView& view) {
    using namespace layout;
    std::string third;
    if (view.up) {
        third = view.turningRound ? "Der Rotor dreht um: der Satellit kreuzt den Anschlag."
                                  : std::string("Der Satellit steht über dem Horizont."_cp437);
    } else if (view.rise) {
        third =
            "Aufgang " + view.riseTime + " bei Azimut " + fixed(view.rise->azimuthDeg, 1) + " Grad";
    } else {
        third = "kein Aufgang in " + std::to_string(riseSearchSeconds / 3600) + " Stunden";
    }
    std::vector<ScreenText> texts = {
        {textColumn, satelliteRow, row("Satellit " + view.name)},
        {textColumn, satellitePositionRow,
         row("Azimut " + fixed(view.obs.azimuthDeg, 1) + " Grad  Elevation " +
             fixed(view.obs.elevationDeg, 1) + " Grad  Entfernung " +
             std::to_string(view.obs.rangeKm) + " km")},
        {textColumn, satelliteStateRow, row(third)},
    };
    if (!view.planLine.empty())
        texts.push_back({textColumn, planRow, row(view.planLine)});
    if (!view.staleWarning.empty())
        texts.push_back({textColumn, satelliteWarningRow, row(view.staleWarning)});
    return texts;
}

std::string noRotorText() {
    return std::string(noRotorLine);
}

std::string offsetKeysText() {
    return std::string(offsetKeysLine);
}

FollowOutcome runFollowMode(Display& display, Rotor* rotor, const tracker::ElementSet& set,
                            const tracker::Station& station, const tracker::RotorTravel& travel,
                            Radio* radio, RigWorker* rig) {
    FollowView view;
    view.name = set.name;
    NextPass next;
    TurnWatch turn;
    std::optional<Aim> sent;
    showPrompt(display, layout::followPromptColumn,
               rotor != nullptr ? followPrompt : radioOnlyPrompt);
    if (rotor == nullptr)
        draw(display, {{layout::textColumn, layout::azimuthRow, row(noRotorText())}});
    const bool offsetKeys = radio != nullptr && uplinkOffsetMovable(*radio);
    if (offsetKeys)
        draw(display, {{layout::followPromptColumn, layout::offsetKeysRow, offsetKeysText()}});

    for (;;) {
        const Moment now = momentNow(station);
        view.obs = tracker::computePosition(set, station, now.day);
        view.staleWarning.clear();
        const tracker::Diagnostics onScreen = [&view](std::string_view line) {
            view.staleWarning = line;
        };
        if (view.obs.modelError) {
            // The station's model gives no position now (SGP4: a decayed set):
            // said where the satellite's warnings stand; the set never rises.
            view.staleWarning = "SGP4 rechnet keine Position: " +
                                std::string(tracker::sgp4ErrorText(*view.obs.modelError));
        } else {
            tracker::warnIfStale(set, now.day, onScreen);
        }
        // Without stale elements, a clock an hour off is what spoils the aim.
        if (view.staleWarning.empty())
            tracker::warnOfClockZone(station, onScreen);
        // Up as the pass search counts it: the unrounded elevation of the
        // whole second at the horizon or above.
        const tracker::UtcSecond second =
            wholeSecondOf(now.day - now.clock.hundredths / (secondsPerDay * 100));
        const bool up =
            tracker::trackPointAt(set, station, second).elevationDeg >= horizonElevationDeg;
        view.up = up;

        // The next pass, and its plan.
        lookAhead(next, set, station, travel, now);
        view.rise = next.rise;
        view.riseTime = next.riseTime;
        view.planLine = next.plan.commands.empty() ? std::string() : tracker::planLine(next.plan);

        // Aim, and draw.
        if (rotor != nullptr) {
            view.turningRound = aimRotor(
                *rotor, sent, aimFor(*rotor->device.settings, view.obs, up, next, second, sent), up,
                turn, now.day);
        }
        draw(display, followTexts(view));
        if (rotor != nullptr) {
            draw(display, commandTexts(*rotor, *sent));
            tick(*rotor);
            draw(display, reportTexts(*rotor));
        }
        if (radio != nullptr)
            followRadio(display, *radio, rig, rotor, set, station, now.day, second, next.pass);

        if (!keyWithin(display, untilNextSecondMs(now.clock)))
            continue;
        const Key key = readKey(*display.screen);
        const Aim last = sent ? *sent : Aim{};
        if (key == Key::Esc)
            return {FollowEnd::Esc, key, last};
        if (key == Key::Redraw)
            redraw(display);
        if (isCursorKey(key) && rotor != nullptr)
            return {FollowEnd::ManualKey, key, last};
        if (offsetKeys) {
            // Taken up at once: the loop goes round without waiting.
            if (key == Key::PageUp)
                moveUplinkOffset(*radio, smallOffsetStepHz);
            else if (key == Key::PageDown)
                moveUplinkOffset(*radio, -smallOffsetStepHz);
            else if (key == Key::Plus)
                moveUplinkOffset(*radio, largeOffsetStepHz);
            else if (key == Key::Minus)
                moveUplinkOffset(*radio, -largeOffsetStepHz);
        }
    }
}

void clearFollowRows(Display& display) {
    using namespace layout;
    for (int row : {satelliteWarningRow, satelliteRow, satellitePositionRow, satelliteStateRow,
                    planRow, statusRow, dopplerRow, frequencyRow, offsetKeysRow})
        clearRow(display, row);
}

}  // namespace rotor
