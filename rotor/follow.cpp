#include "rotor/follow.hpp"

#include <cmath>
#include <cstdio>

#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "rotor/aim.hpp"
#include "tracker/calendar.hpp"
#include "tracker/orbit.hpp"
#include "tracker/report.hpp"

namespace rotor {

using namespace platform::literals;

namespace {

constexpr long double secondsPerDay = 86400;
// The coarse step of the rise search, seconds.
constexpr long riseSearchStep = 10;
// A search that found no rise is repeated after this many days (one hour).
constexpr long double noRiseRetryDays = 1.0L / 24;
// How long the screen says that the rotor turns round, days (one minute,
// about what a rotor needs for a full turn).
constexpr long double turningRoundDays = 60 / secondsPerDay;

constexpr std::string_view followPrompt =
    "folgt dem Satelliten - Cursortasten: von Hand - abbrechen mit ESCape";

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

// The next rise, searched while the satellite is down: again once it has
// come, and every hour while there is none.
struct NextPass {
    bool searched = false;
    long double searchedDay = 0;
    std::optional<Rise> rise;
    long double riseDay = 0;
    std::string riseTime;
};

void lookAhead(NextPass& pass, const tracker::ElementSet& set, const tracker::Station& station,
               const Moment& now) {
    const bool stale = !pass.searched || (pass.rise ? pass.riseDay <= now.day
                                                    : now.day - pass.searchedDay > noRiseRetryDays);
    if (!stale)
        return;
    const long double wholeSecond = now.day - now.clock.hundredths / (secondsPerDay * 100);
    pass.rise = findNextRise(set, station, wholeSecond);
    pass.searched = true;
    pass.searchedDay = now.day;
    if (pass.rise) {
        pass.riseDay = wholeSecond + pass.rise->secondsAhead / secondsPerDay;
        pass.riseTime = utcTimeText(now.clock, station.timeZoneHours, pass.rise->secondsAhead);
    }
}

// Where to point: at the satellite while it is up; below the horizon where
// the next pass rises, or, with no rise in sight, where the antenna is.
Aim aimFor(const RotorSettings& settings, const tracker::Observation& obs, bool up,
           const NextPass& pass, const std::optional<Aim>& sent) {
    Aim aim;
    if (up)
        aim = {obs.azimuthDeg, obs.elevationDeg, 0};
    else if (pass.rise)
        aim = {pass.rise->azimuthDeg, 0, 0};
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

bool isUp(const tracker::Observation& obs) {
    return obs.elevationDeg >= 0;
}

std::optional<Rise> findNextRise(const tracker::ElementSet& set, const tracker::Station& station,
                                 long double startDayNumber, long maxSeconds) {
    auto upAt = [&](long second) {
        return isUp(
            tracker::computePosition(set, station, startDayNumber + second / secondsPerDay));
    };
    bool wasUp = upAt(0);
    long before = 0;
    while (before < maxSeconds) {
        long next = before + riseSearchStep < maxSeconds ? before + riseSearchStep : maxSeconds;
        bool up = upAt(next);
        if (up && !wasUp) {
            // Down at `low`, up at `high`: halve down to the second.
            long low = before;
            long high = next;
            while (high - low > 1) {
                long middle = low + (high - low) / 2;
                (upAt(middle) ? high : low) = middle;
            }
            tracker::Observation obs =
                tracker::computePosition(set, station, startDayNumber + high / secondsPerDay);
            return Rise{high, obs.azimuthDeg};
        }
        wasUp = up;
        before = next;
    }
    return std::nullopt;
}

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
    if (isUp(view.obs)) {
        third = view.turningRound ? "Der Rotor dreht um: der Satellit kreuzt den Anschlag."
                                  : std::string("Der Satellit steht über dem Horizont."_cp437);
    } else if (view.rise) {
        third =
            "Aufgang " + view.riseTime + " bei Azimut " + fixed(view.rise->azimuthDeg, 1) + " Grad";
    } else {
        third = "kein Aufgang in 48 Stunden";
    }
    std::vector<ScreenText> texts = {
        {textColumn, satelliteRow, row("Satellit " + view.name)},
        {textColumn, satellitePositionRow,
         row("Azimut " + fixed(view.obs.azimuthDeg, 1) + " Grad  Elevation " +
             fixed(view.obs.elevationDeg, 1) + " Grad  Entfernung " +
             std::to_string(view.obs.rangeKm) + " km")},
        {textColumn, satelliteStateRow, row(third)},
    };
    if (!view.staleWarning.empty())
        texts.push_back({textColumn, satelliteWarningRow, row(view.staleWarning)});
    return texts;
}

FollowOutcome runFollowMode(Display& display, Rotor& rotor, const tracker::ElementSet& set,
                            const tracker::Station& station) {
    const RotorSettings& settings = *rotor.device.settings;
    FollowView view;
    view.name = set.name;
    NextPass pass;
    TurnWatch turn;
    std::optional<Aim> sent;
    showPrompt(display, layout::followPromptColumn, followPrompt);

    for (;;) {
        const Moment now = momentNow(station);
        view.obs = tracker::computePosition(set, station, now.day);
        view.staleWarning.clear();
        tracker::warnIfStale(set, now.day,
                             [&view](std::string_view line) { view.staleWarning = line; });
        const bool up = isUp(view.obs);

        // The next pass, while this one is not up.
        if (up)
            pass.searched = false;  // after this pass, the next one
        else
            lookAhead(pass, set, station, now);
        view.rise = pass.rise;
        view.riseTime = pass.riseTime;

        // Aim.
        view.turningRound =
            aimRotor(rotor, sent, aimFor(settings, view.obs, up, pass, sent), up, turn, now.day);

        // Draw.
        draw(display, followTexts(view));
        draw(display, commandTexts(rotor, *sent));
        tick(rotor);
        draw(display, reportTexts(rotor));

        if (!keyWithin(display, untilNextSecondMs(now.clock)))
            continue;
        const Key key = readKey(*display.screen);
        if (key == Key::Esc)
            return {FollowEnd::Esc, key, *sent};
        if (key == Key::Redraw)
            redraw(display);
        if (isCursorKey(key))
            return {FollowEnd::ManualKey, key, *sent};
    }
}

void clearFollowRows(Display& display) {
    using namespace layout;
    for (int row :
         {satelliteRow, satellitePositionRow, satelliteStateRow, satelliteWarningRow, statusRow})
        clearRow(display, row);
}

}  // namespace rotor
