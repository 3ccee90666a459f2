#include "rotor/follow.hpp"

#include <cmath>
#include <cstdio>

#include "common/numbers.hpp"
#include "platform/cp437.hpp"
#include "platform/screen/keywait.hpp"
#include "rotor/aim.hpp"
#include "tracker/calendar.hpp"
#include "tracker/orbit.hpp"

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
constexpr int followPromptColumn = 7;
constexpr std::size_t rowWidth = 78;  // from column 2 to the end of the row

std::string row(std::string text) {
    return fittedTo(std::move(text), rowWidth);
}

std::string fixed(long double value, int decimals) {
    return common::formatFixed(value, decimals);
}

std::vector<ScreenText> commandTexts(const RotorBackend& backend, const Aim& aim) {
    std::vector<ScreenText> texts = {{37, 17, fixed(aim.azimuthDeg, 0) + "  "},
                                     {37, 19, fixed(aim.elevationDeg, 0) + " "}};
    for (auto& text : backend.sentTexts(aim)) texts.push_back(std::move(text));
    return texts;
}

void showPrompt(platform::TextScreen& screen, int column, std::string_view text) {
    clearRow(screen, 23);
    screen.moveTo(column, 23);
    screen.write(text);
}

bool isCursorKey(int code) {
    return code == 72 || code == 75 || code == 77 || code == 80;
}

// The manual control's direction for the last direction sent: whole degrees,
// the step count from the stop.
ControlState manualStateFrom(const RotorSettings& settings, const Aim& aim) {
    ControlState state;
    long double steps = common::roundHalfEven(aim.turnDeg);
    if (steps < 0)
        steps = 0;
    if (steps > 360)
        steps = 360;
    state.stepCount = static_cast<std::uint16_t>(steps);
    int azimuth = (settings.stopAngle + state.stepCount) % 360;
    state.azimuth = azimuth < 0 ? azimuth + 360 : azimuth;
    long double elevation = common::roundHalfEven(aim.elevationDeg);
    state.elevation = elevation < 0 ? 0 : (elevation > 90 ? 90 : elevation);
    return state;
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
    return {
        {2, 13, row("Satellit " + view.name)},
        {2, 14,
         row("Azimut " + fixed(view.obs.azimuthDeg, 1) + " Grad  Elevation " +
             fixed(view.obs.elevationDeg, 1) + " Grad  Entfernung " +
             std::to_string(view.obs.rangeKm) + " km")},
        {2, 15, row(third)},
    };
}

FollowEnd runFollowMode(platform::TextScreen& screen, const RotorSettings& settings,
                        RotorBackend& backend, const tracker::ElementSet& set,
                        const tracker::Station& station, ControlState& state, int& keyCode) {
    std::optional<Aim> lastSent;
    bool lastWasUp = false;
    bool searched = false;
    long double searchedDay = 0;
    long double riseDay = 0;
    FollowView view;
    view.name = set.name;
    long double turningRoundUntil = -1;
    showPrompt(screen, followPromptColumn, followPrompt);

    for (;;) {
        const tracker::ClockReading clock = tracker::readClock();
        const long double now = tracker::dayNumber(clock, station.timeZoneHours);
        view.obs = tracker::computePosition(set, station, now);
        const bool up = isUp(view.obs);

        Aim aim;
        if (up) {
            aim = {view.obs.azimuthDeg, view.obs.elevationDeg, 0};
            searched = false;  // after this pass, the next one
        } else {
            bool stale =
                !searched || (view.rise ? riseDay <= now : now - searchedDay > noRiseRetryDays);
            if (stale) {
                const long double wholeSecond = now - clock.hundredths / (secondsPerDay * 100);
                view.rise = findNextRise(set, station, wholeSecond);
                searched = true;
                searchedDay = now;
                if (view.rise) {
                    riseDay = wholeSecond + view.rise->secondsAhead / secondsPerDay;
                    view.riseTime =
                        utcTimeText(clock, station.timeZoneHours, view.rise->secondsAhead);
                }
            }
            // No rise in sight: the antenna stays where it is.
            if (view.rise) {
                aim = {view.rise->azimuthDeg, 0, 0};
            } else {
                aim = lastSent ? *lastSent : Aim{view.obs.azimuthDeg, 0, 0};
            }
        }
        aim.turnDeg = turnFromStop(settings, aim.azimuthDeg);

        if (!lastSent || !backend.sameStep(*lastSent, aim)) {
            if (lastSent && up && lastWasUp &&
                turnsRound(backend.rotorAzimuthDeg(*lastSent), backend.rotorAzimuthDeg(aim))) {
                turningRoundUntil = now + turningRoundDays;
            }
            backend.send(aim);
            lastSent = aim;
        }
        lastWasUp = up;
        view.turningRound = up && now < turningRoundUntil;

        drawTexts(screen, followTexts(view));
        drawTexts(screen, commandTexts(backend, *lastSent));
        drawTexts(screen, backend.tick());

        // Until the clock's next whole second.
        int waitMs = 1000 - clock.hundredths * 10;
        if (!platform::keyWithin(screen, waitMs < 10 ? 10 : waitMs))
            continue;
        int key = screen.readKey();
        if (key == keyEsc)
            return FollowEnd::Esc;
        if (key != 0)
            continue;
        int code = screen.readKey();
        if (isCursorKey(code)) {
            state = manualStateFrom(settings, *lastSent);
            keyCode = code;
            showPrompt(screen, 20, manualPromptText);
            return FollowEnd::ManualKey;
        }
    }
}

void runReportingManualControl(platform::TextScreen& screen, RotorBackend& backend,
                               ControlState& state) {
    for (;;) {
        const Aim aim = aimOf(state);
        backend.send(aim);
        drawTexts(screen, commandTexts(backend, aim));
        screen.moveTo(20, 23);
        screen.write(manualPromptText);
        // While no key comes, the rotor's report once a second.
        do {
            drawTexts(screen, backend.tick());
        } while (!platform::keyWithin(screen, 1000));
        int key = screen.readKey();
        if (key == keyEsc)
            return;
        if (key != 0)
            continue;
        applyExtendedKey(state, screen.readKey());
    }
}

}  // namespace rotor
