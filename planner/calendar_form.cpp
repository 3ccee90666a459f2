// iCalendar: one VEVENT a pass, written by libical.
#include <cstdio>
#include <cstdlib>

#include "astro/astro.hpp"
#include "common/numbers.hpp"
#include "planner/fields.hpp"
#include "planner/forms.hpp"
#include "planner/ical_calls.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

icaltimetype icalTimeOf(tracker::UtcSecond second) {
    return ical().time_from_timet_with_zone(static_cast<time_t>(unixSeconds(second)), 0,
                                            ical().timezone_get_utc_timezone());
}

std::string utcClockText(tracker::UtcSecond second) {
    return clockText(second) + " UTC";
}

// CP437, as the texts below; the whole text is turned into UTF-8 at the end.
std::string degrees(long double value) {
    return common::formatFixed(value, 0) + std::string("°"_cp437);
}

// The UID: the satellite's name, the orbit number at the AOS and the pass's
// place in that orbit (identifyPasses), so that the same pass keeps its UID
// whatever the window it was listed in, and when the elements are renewed
// and its times move by a few seconds. The name is written so that no two
// names give the same text: ASCII letters, digits and "." as they are, every
// other byte as "_" and its two hex digits; with no "-" in it, the name
// ends at the first "-" even before an orbit number below 0.
std::string uidOf(const PlanRow& row) {
    std::string name;
    for (const char byte : row.satelliteName) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '.') {
            name += byte;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", static_cast<unsigned char>(byte));
            name += hex;
        }
    }
    const PassIdentity identity = row.identity.value_or(PassIdentity{row.orbitNumber, 1, false});
    return "zelplan-" + name + "-" + std::to_string(identity.orbitNumber) + "-" +
           std::to_string(identity.countInOrbit) + (identity.atLos ? "u" : "") + "@zelkora";
}

// Builds the text in CP437; the caller converts it once as a whole. Without an AOS or LOS the pass
// reaches past the seconds that were computed, so the text says before the first or after the last
// of them and gives no azimuth.
std::string descriptionOf(const PlanRow& row) {
    const tracker::Pass& pass = row.pass;
    std::string text;
    if (pass.aos)
        text += "Aufgang " + utcClockText(pass.aos->second) + ", Azimut " +
                degrees(shownAzimuthDeg(pass.aos->azimuthDeg, 0));
    else
        text += "Aufgang vor " + isoText(pass.firstSecond);
    // The elevation is rounded half to even before it is formatted, so 44.5 shows as 44 and 45.5
    // as 46. The event's summary rounds the same way, and the two must stay in step.
    text += std::string("\nHöchststand "_cp437) + utcClockText(pass.tca.second) + ", Elevation " +
            degrees(astro::roundHalfEven(pass.tca.elevationDeg)) + ", Azimut " +
            degrees(shownAzimuthDeg(pass.tca.azimuthDeg, 0));
    if (pass.los)
        text += "\nUntergang " + utcClockText(pass.los->second) + ", Azimut " +
                degrees(shownAzimuthDeg(pass.los->azimuthDeg, 0));
    else
        text += "\nUntergang nach " + isoText(pass.lastSecond);
    text += "\nOrbit " + std::to_string(row.orbitNumber) + ", Licht " + illuminationText(row);
    // An unset crossesStop adds no line, just like false.
    if (row.crossesStop && *row.crossesStop)
        text += "\nDer Durchgang führt über den Anschlag des Rotors."_cp437;
    return text;
}

}  // namespace

std::string icsText(const std::vector<PlanRow>& rows, tracker::UtcSecond stampSecond) {
    icalcomponent* calendar = ical().component_new(ICAL_VCALENDAR_COMPONENT);
    ical().component_add_property(calendar, ical().property_new_version("2.0"));
    ical().component_add_property(calendar, ical().property_new_prodid("-//Zelkora//zelplan//DE"));
    ical().component_add_property(calendar, ical().property_new_calscale("GREGORIAN"));
    for (const PlanRow& row : rows) {
        if (row.kind != RowKind::Pass)
            continue;
        const tracker::Pass& pass = row.pass;
        icalcomponent* event = ical().component_new(ICAL_VEVENT_COMPONENT);
        ical().component_add_property(event, ical().property_new_uid(uidOf(row).c_str()));
        ical().component_add_property(event, ical().property_new_dtstamp(icalTimeOf(stampSecond)));
        ical().component_add_property(event, ical().property_new_dtstart(icalTimeOf(
                                                 pass.aos ? pass.aos->second : pass.firstSecond)));
        // The LOS is the last second above the minimum: the event ends when it is over.
        ical().component_add_property(
            event, ical().property_new_dtend(
                       icalTimeOf((pass.los ? pass.los->second : pass.lastSecond) + 1)));
        // RFC 5545 allows no control characters in a text: they show as "?".
        const std::string summary =
            platform::cp437ToUtf8(platform::printable(row.satelliteName) + " " +
                                  degrees(astro::roundHalfEven(pass.tca.elevationDeg)));
        ical().component_add_property(event, ical().property_new_summary(summary.c_str()));
        ical().component_add_property(
            event,
            ical().property_new_description(platform::cp437ToUtf8(descriptionOf(row)).c_str()));
        ical().component_add_property(event, ical().property_new_transp(ICAL_TRANSP_TRANSPARENT));
        ical().component_add_component(calendar, event);
    }
    char* text = ical().component_as_ical_string_r(calendar);
    std::string result = text != nullptr ? text : "";
    std::free(text);
    ical().component_free(calendar);
    return result;
}

}  // namespace planner
