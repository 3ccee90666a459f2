// The fields of one plan row, as the machine-read forms (CSV, JSON) carry
// them: one list, so that both forms hold the same columns in the same order.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "planner/plan.hpp"

namespace planner {

struct Tenths {
    long double value = 0;  // printed with one decimal
};
struct Flag {
    bool value = false;  // "ja" / "nein" in CSV, true / false in JSON
};

// Empty, a whole number, a value with one decimal, a text (UTF-8) or a flag.
using FieldValue = std::variant<std::monostate, long long, Tenths, std::string, Flag>;

struct Field {
    const char* name;
    FieldValue value;
};

// The column names, in order.
const std::vector<std::string>& fieldNames();

// Given a row; its fields in the order of fieldNames. The name whole and as
// shortName gives it, control characters shown as "?". Times as
// "2026-12-25T18:03:12Z", angles to 0.1 degree (azimuths 0 up to 360, not 360),
// the illumination a whole percent or "Eklipse" or "Sonne", the largest
// Doppler shift in whole Hz with its sign (positive: heard higher).
std::vector<Field> rowFields(const PlanRow& row);

// Given an azimuth (degrees) and the decimals to show; the value rounded and
// brought into 0 up to 360, so that 359.96 shows as 0.0, not 360.0.
long double shownAzimuthDeg(long double azimuthDeg, int decimals);

}  // namespace planner
