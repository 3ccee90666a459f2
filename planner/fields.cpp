/*
 * Turns one plan row into a list of named, typed values for the machine-read forms. A static table
 * pairs each column name with a small function that reads its value, and both fieldNames and
 * rowFields walk that table, so headings and values keep one order. rowFields first works out
 * which moments the row has; a column whose moment or figure is absent yields the empty value
 * instead of dropping out, so records stay equally long.
 */
#include "planner/fields.hpp"

#include <cmath>
#include <optional>

#include "astro/astro.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

long double shownAzimuthDeg(long double azimuthDeg, int decimals) {
    long double shown = astro::roundHalfEvenTo(astro::reduce360(azimuthDeg), decimals);
    // Rounding comes after the reduction and can reach 360 again: with no decimals 359.7 becomes
    // 360 and then 0, while 359.4 stays 359.
    if (shown >= 360)
        shown -= 360;
    return shown;
}

namespace {

// A row and the moments it has, as the columns read them.
struct RowMoments {
    // The reference and the pointers look into the caller's row and own nothing, so a RowMoments
    // must not outlive it.
    const PlanRow& row;
    // Null where the row has no such moment and the field stays empty.
    const tracker::TrackPoint* aos;
    const tracker::TrackPoint* tca;
    const tracker::TrackPoint* los;
    // Orbit, light, squint and stop belong to a row that has a highest point.
    bool highest;
};

// A pass has its highest point and whichever of AOS and LOS are filled; a row that never sets
// keeps the highest point alone; one that never rises gets null pointers throughout.
RowMoments momentsOf(const PlanRow& row) {
    const bool pass = row.kind == RowKind::Pass;
    const bool highest = row.kind != RowKind::NeverRises;
    return {row, pass && row.pass.aos ? &*row.pass.aos : nullptr, highest ? &row.pass.tca : nullptr,
            pass && row.pass.los ? &*row.pass.los : nullptr, highest};
}

FieldValue timeOf(const tracker::TrackPoint* point) {
    if (!point)
        return std::monostate{};
    return isoText(point->second);
}

FieldValue azimuthOf(const tracker::TrackPoint* point) {
    if (!point)
        return std::monostate{};
    return Tenths{shownAzimuthDeg(point->azimuthDeg, 1)};
}

// Control characters of a name show as "?": no reader's terminal is steered by them.
FieldValue nameText(const std::string& cp437) {
    // Control characters are replaced while the name is still CP437, one byte a character; the
    // conversion to UTF-8 comes after.
    return platform::cp437ToUtf8(platform::printable(cp437));
}

struct Column {
    const char* name;
    FieldValue (*value)(const RowMoments&);
};

// The columns in their order: each name once, beside the value it heads.
const Column columns[] = {
    {"slot", [](const RowMoments& r) -> FieldValue { return static_cast<long long>(r.row.slot); }},
    {"satellit", [](const RowMoments& r) { return nameText(r.row.satelliteName); }},
    {"kurzname", [](const RowMoments& r) { return nameText(shortName(r.row.satelliteName)); }},
    {"aufgang_utc", [](const RowMoments& r) { return timeOf(r.aos); }},
    {"aufgang_az", [](const RowMoments& r) { return azimuthOf(r.aos); }},
    {"hoechst_utc", [](const RowMoments& r) { return timeOf(r.tca); }},
    {"hoechst_el",
     [](const RowMoments& r) -> FieldValue {
         if (!r.tca)
             return std::monostate{};
         return Tenths{astro::roundHalfEvenTo(r.tca->elevationDeg, 1)};
     }},
    {"hoechst_az", [](const RowMoments& r) { return azimuthOf(r.tca); }},
    {"untergang_utc", [](const RowMoments& r) { return timeOf(r.los); }},
    {"untergang_az", [](const RowMoments& r) { return azimuthOf(r.los); }},
    {"dauer_s",
     [](const RowMoments& r) -> FieldValue {
         if (!r.aos || !r.los)
             return std::monostate{};
         return static_cast<long long>(r.los->second - r.aos->second);
     }},
    {"orbit",
     [](const RowMoments& r) -> FieldValue {
         if (!r.highest)
             return std::monostate{};
         return static_cast<long long>(r.row.orbitNumber);
     }},
    {"illumination",
     [](const RowMoments& r) -> FieldValue {
         if (!r.highest)
             return std::monostate{};
         // The column mixes types: a number where there is a percentage, otherwise the text of
         // illuminationText.
         if (const std::optional<int> percent = illuminationPercent(r.row))
             return static_cast<long long>(*percent);
         return illuminationText(r.row);
     }},
    {"squint",
     [](const RowMoments& r) -> FieldValue {
         if (!r.highest)
             return std::monostate{};
         if (const std::optional<long double> degrees = squintDeg(r.row))
             return Tenths{*degrees};
         return std::monostate{};
     }},
    {"anschlag",
     [](const RowMoments& r) -> FieldValue {
         // An unset crossesStop gives an empty field, which differs from a false one: CSV shows
         // nothing for the first and "nein" for the second.
         if (!r.highest || !r.row.crossesStop)
             return std::monostate{};
         return Flag{*r.row.crossesStop};
     }},
    {"doppler_max_hz",
     [](const RowMoments& r) -> FieldValue {
         if (!r.row.dopplerMaxHz)
             return std::monostate{};
         return static_cast<long long>(*r.row.dopplerMaxHz);
     }},
};

}  // namespace

const std::vector<std::string>& fieldNames() {
    // Built once, on the first call; later calls hand out the same list.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Column& column : columns) list.emplace_back(column.name);
        return list;
    }();
    return names;
}

std::vector<Field> rowFields(const PlanRow& row) {
    const RowMoments moments = momentsOf(row);
    std::vector<Field> fields;
    // The names point at string literals and the values are copies, so the fields may outlive the
    // row.
    for (const Column& column : columns) fields.push_back({column.name, column.value(moments)});
    return fields;
}

}  // namespace planner
