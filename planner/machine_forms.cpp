// CSV and JSON: the rows' fields (planner/fields.hpp) written by libcsv and
// nlohmann-json.
#include <csv.h>

#include <nlohmann/json.hpp>

#include "common/numbers.hpp"
#include "planner/fields.hpp"
#include "planner/forms.hpp"

namespace planner {

namespace {

// RFC 4180's record end.
constexpr std::string_view recordEnd = "\r\n";

// One field as libcsv quotes it (inside double quotes, quotes doubled).
std::string csvQuoted(std::string_view text) {
    std::string quoted(2 * text.size() + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    return quoted;
}

std::string csvField(const FieldValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(long long whole) const { return std::to_string(whole); }
        std::string operator()(Tenths tenths) const { return common::formatFixed(tenths.value, 1); }
        // A text that holds a comma, a quote or a line end goes in quotes (a
        // satellite's name may); times and words stand as they are.
        std::string operator()(const std::string& text) const {
            return text.find_first_of(",\"\r\n") == std::string::npos ? text : csvQuoted(text);
        }
        std::string operator()(Flag flag) const { return flag.value ? "ja" : "nein"; }
    };
    return std::visit(Visitor{}, value);
}

nlohmann::ordered_json jsonField(const FieldValue& value) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(long long whole) const { return whole; }
        nlohmann::ordered_json operator()(Tenths tenths) const {
            // The value with one decimal, as the CSV shows it, read back as a number.
            return std::stod(common::formatFixed(tenths.value, 1));
        }
        nlohmann::ordered_json operator()(const std::string& text) const { return text; }
        nlohmann::ordered_json operator()(Flag flag) const { return flag.value; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

std::string csvText(const std::vector<PlanRow>& rows) {
    std::string text;
    const std::vector<std::string>& names = fieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
    text += recordEnd;
    for (const PlanRow& row : rows) {
        const std::vector<Field> fields = rowFields(row);
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + csvField(fields[i].value);
        text += recordEnd;
    }
    return text;
}

std::string jsonText(const std::vector<PlanRow>& rows) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PlanRow& row : rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const Field& field : rowFields(row)) object[field.name] = jsonField(field.value);
        list.push_back(std::move(object));
    }
    return list.dump(2) + "\n";
}

}  // namespace planner
