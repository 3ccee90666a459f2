#include "planner/fields.hpp"

#include <cmath>

#include "astro/astro.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

long double shownAzimuthDeg(long double azimuthDeg, int decimals) {
    long double shown = astro::roundHalfEvenTo(astro::reduce360(azimuthDeg), decimals);
    if (shown >= 360)
        shown -= 360;
    return shown;
}

const std::vector<std::string>& fieldNames() {
    static const std::vector<std::string> names = {
        "slot",         "satellit",   "kurzname",      "aufgang_utc",   "aufgang_az", "hoechst_utc",
        "hoechst_el",   "hoechst_az", "untergang_utc", "untergang_az",  "dauer_s",    "orbit",
        "illumination", "squint",     "anschlag",      "doppler_max_hz"};
    return names;
}

std::vector<Field> rowFields(const PlanRow& row) {
    auto time = [](const tracker::TrackPoint* point) -> FieldValue {
        if (!point)
            return std::monostate{};
        return isoText(point->second);
    };
    auto azimuth = [](const tracker::TrackPoint* point) -> FieldValue {
        if (!point)
            return std::monostate{};
        return Tenths{shownAzimuthDeg(point->azimuthDeg, 1)};
    };
    const bool pass = row.kind == RowKind::Pass;
    const bool highest = row.kind != RowKind::NeverRises;
    // The moments the row has; null where the field stays empty.
    const tracker::TrackPoint* aos = pass && row.pass.aos ? &*row.pass.aos : nullptr;
    const tracker::TrackPoint* los = pass && row.pass.los ? &*row.pass.los : nullptr;
    const tracker::TrackPoint* tca = highest ? &row.pass.tca : nullptr;

    std::vector<Field> fields;
    fields.push_back({"slot", static_cast<long long>(row.slot)});
    // Control characters of a name show as "?": no reader's terminal is steered by them.
    fields.push_back({"satellit", platform::cp437ToUtf8(platform::printable(row.satelliteName))});
    fields.push_back(
        {"kurzname", platform::cp437ToUtf8(platform::printable(shortName(row.satelliteName)))});
    fields.push_back({"aufgang_utc", time(aos)});
    fields.push_back({"aufgang_az", azimuth(aos)});
    fields.push_back({"hoechst_utc", time(tca)});
    FieldValue elevation = std::monostate{};
    if (tca)
        elevation = Tenths{astro::roundHalfEvenTo(tca->elevationDeg, 1)};
    fields.push_back({"hoechst_el", elevation});
    fields.push_back({"hoechst_az", azimuth(tca)});
    fields.push_back({"untergang_utc", time(los)});
    fields.push_back({"untergang_az", azimuth(los)});
    FieldValue duration = std::monostate{};
    if (aos && los)
        duration = static_cast<long long>(los->second - aos->second);
    fields.push_back({"dauer_s", duration});
    FieldValue orbit = std::monostate{};
    FieldValue light = std::monostate{};
    FieldValue squint = std::monostate{};
    FieldValue stop = std::monostate{};
    if (highest) {
        orbit = static_cast<long long>(row.orbitNumber);
        if (const std::optional<int> percent = illuminationPercent(row))
            light = static_cast<long long>(*percent);
        else
            light = illuminationText(row);
        if (const std::optional<long double> degrees = squintDeg(row))
            squint = Tenths{*degrees};
        if (row.crossesStop)
            stop = Flag{*row.crossesStop};
    }
    fields.push_back({"orbit", orbit});
    fields.push_back({"illumination", light});
    fields.push_back({"squint", squint});
    fields.push_back({"anschlag", stop});
    FieldValue doppler = std::monostate{};
    if (row.dopplerMaxHz)
        doppler = static_cast<long long>(*row.dopplerMaxHz);
    fields.push_back({"doppler_max_hz", doppler});
    return fields;
}

}  // namespace planner
