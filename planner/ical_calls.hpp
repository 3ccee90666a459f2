// libical, loaded when a run first writes a calendar: a table of the
// functions the calendar form uses, typed from libical's own header and
// filled from libical.so.3, so that the other runs never load it and the
// ICU it brings along.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>

namespace planner {

// The libical functions called, each named without its prefix "ical".
// clang-format off
#define ZELKORA_ICAL_CALLS(X)                                                                  \
    X(component_add_component) X(component_add_property) X(component_as_ical_string_r)         \
    X(component_free) X(component_new) X(property_new_calscale) X(property_new_description)    \
    X(property_new_dtend) X(property_new_dtstamp) X(property_new_dtstart)                      \
    X(property_new_prodid) X(property_new_summary) X(property_new_transp) X(property_new_uid)  \
    X(property_new_version) X(time_from_timet_with_zone) X(timezone_get_utc_timezone)
// clang-format on

struct IcalCalls {
#define ZELKORA_ICAL_SLOT(name) decltype(&::ical##name) name = nullptr;
    ZELKORA_ICAL_CALLS(ZELKORA_ICAL_SLOT)
#undef ZELKORA_ICAL_SLOT
};

// Loads libical on the first call (once for the process). Empty when every
// function of IcalCalls was found; otherwise why not, one German phrase
// (CP437) naming the library and its Debian package.
std::optional<std::string> icalMissing();

// The loaded functions. Only after icalMissing() found them all.
const IcalCalls& ical();

}  // namespace planner
