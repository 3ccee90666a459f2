/*
 * Keeps the hand-commanded direction and converts it to and from an aim and to the values for the
 * port. The step count decides how far the rotor may still turn; the azimuth follows it as stop
 * angle plus steps, modulo 360, and both must change together.
 */
#include "rotor/direction.hpp"

#include <algorithm>

#include "common/numbers.hpp"

namespace rotor {

ControlState startState(const RotorSettings& settings) {
    ControlState state;
    state.azimuth = (settings.stopAngle + 180) % 360;
    state.elevation = 45;
    state.stepCount = 180;
    return state;
}

bool applyKey(ControlState& state, Key key) {
    switch (key) {
        case Key::Right:
            if (state.stepCount >= 360)
                return false;
            ++state.stepCount;
            state.azimuth += 1;
            if (state.azimuth >= 360)
                state.azimuth -= 360;
            return true;
        // Adds 359 instead of taking 1 away, so that the azimuth never drops below 0: 0 becomes
        // 359, and 10 becomes 369, then 9.
        case Key::Left:
            if (state.stepCount == 0)
                return false;
            --state.stepCount;
            state.azimuth += 359;
            if (state.azimuth >= 360)
                state.azimuth -= 360;
            return true;
        case Key::Up:
            if (common::roundHalfEven(state.elevation) >= 90)
                return false;
            state.elevation += 1;
            return true;
        case Key::Down:
            if (common::roundHalfEven(state.elevation) <= 0)
                return false;
            state.elevation -= 1;
            return true;
        default:
            return false;
    }
}

bool applyExtendedKey(ControlState& state, int code) {
    return applyKey(state, extendedKey(code));
}

Aim aimOf(const ControlState& state) {
    return {state.azimuth, state.elevation, static_cast<long double>(state.stepCount), true};
}

ControlState stateFrom(const RotorSettings& settings, const Aim& aim) {
    ControlState state;
    long double steps = common::roundHalfEven(aim.turnDeg);
    // A turn of 359.7 becomes step 360, not 0, which keeps the rotor at the clockwise end. The
    // azimuth is then rebuilt from the steps: stop 270 and step 200 give 470, so 110.
    state.stepCount = static_cast<std::uint16_t>(std::clamp(steps, 0.0L, 360.0L));
    int azimuth = (settings.stopAngle + state.stepCount) % 360;
    state.azimuth = azimuth < 0 ? azimuth + 360 : azimuth;
    state.elevation = std::clamp(common::roundHalfEven(aim.elevationDeg), 0.0L, 90.0L);
    return state;
}

InterfaceValues commandedValues(const RotorSettings& settings, const ControlState& state) {
    // Steps 0 and 360 have the same azimuth, so only the step count can tell the two ends apart.
    int azimuthValue = state.stepCount >= 360 ? std::max(settings.stopRight, settings.stopLeft)
                                              : azimuthToValue(settings, state.azimuth);
    return {clampToByte(azimuthValue), clampToByte(elevationToValue(settings, state.elevation))};
}

}  // namespace rotor
