// Element sets published as CCSDS Orbit Mean-Elements Messages (OMM), in
// their CSV, XML and JSON forms: text in, sets out. Each set becomes the
// two-line set it stands for, its twin, which the converter then takes as it
// takes any bulletin: the same console lines, file name and data set file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "converter/twoline.hpp"

namespace converter {

enum class OmmForm { None, Csv, Xml, Json };

// The form a file's first bytes show: "<" opens XML, "[" or "{" JSON, a first
// line of comma-separated OMM field names a CSV table; anything else is a
// bulletin of two-line sets. Blanks and a UTF-8 byte order mark in front do
// not count.
OmmForm detectOmmForm(std::string_view head);

// One set's fields by their OMM names, each value as text without the blanks
// around it.
using OmmFields = std::unordered_map<std::string, std::string>;

struct OmmFile {
    bool readable = false;  // the content is well-formed in its form
    std::string error;      // why not, when it is not
    std::vector<OmmFields> sets;
};

// CSV: a header row of field names, then one row per set (quoted fields as
// the CSV rules have them). XML: every "segment" element, its leaf elements
// the fields. JSON: an array of objects, or one object.
OmmFile readOmm(OmmForm form, std::string_view content);

// The fields a set must have: what the data set file is made of.
inline constexpr std::string_view requiredOmmFields[] = {
    "OBJECT_NAME",     "EPOCH",          "MEAN_MOTION",       "ECCENTRICITY",
    "INCLINATION",     "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY",
    "MEAN_MOTION_DOT", "REV_AT_EPOCH",
};

struct OmmTwin {
    std::optional<LineWindow> window;  // name line, line 1, line 2
    std::string field;                 // otherwise the field that is missing or unusable
    bool missing = false;              // absent or empty, rather than unusable
    // The BSTAR line's value (bstarFromDecimal); none when the set has no
    // BSTAR or an unusable one, which `bstarUnusable` tells apart.
    std::optional<std::string> bstar;
    bool bstarUnusable = false;
};

// An OMM value of B* (1/earth radii), decimal text such as "0.00028098",
// "2.8098e-4" or "-1.1606E-05", as the data set's decimal number with
// exponent in the form the two-line columns give: "0.28098E-3", the
// significant digits as given behind "0." (at least five, as the columns
// have, zeros added), the exponent with its sign ("E+0" for zero). None when
// the text is no decimal number, the data set reader could not read the
// result, or it would be longer than 40 characters.
std::optional<std::string> bstarFromDecimal(std::string_view text);

// The two-line set with each value in its columns' own precision (B* is
// carried beside it in full, and its columns stay zero): the epoch
// as YYDDD.DDDDDDDD, angles with four decimals, seven digits of
// eccentricity, eight decimals of mean motion, MEAN_MOTION_DOT as columns 34
// to 43 hold it, REV_AT_EPOCH in five columns. The checksums are right.
OmmTwin twoLineTwin(const OmmFields& fields);

}  // namespace converter
