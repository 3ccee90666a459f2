/*
 * Pins down the text rules for lines of the form label, colon, value, and for values shown to the
 * user. Splitting and trimming are separate steps: textBehindColon keeps what follows the first
 * colon unchanged, and withoutOuterBlanks then drops blanks and tabs at both ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/dataset.hpp"
#include "common/diagnostics.hpp"
#include "common/numbers.hpp"

namespace {

TEST(TextRules, TheTextBehindTheColonAndTheBlanksAround) {
    struct Case {
        std::string_view line;
        std::optional<std::string_view> behind;
        std::string_view trimmed;  // the text behind, blanks and tabs dropped
    } cases[] = {
        {"SLOTS: AO-7, SO-50", " AO-7, SO-50", "AO-7, SO-50"},
        {"SLOTS:AO-7", "AO-7", "AO-7"},  // no character lost behind the colon
        {"UPLINK:\t 435.0 \t", "\t 435.0 \t", "435.0"},
        {"A: b: c", " b: c", "b: c"},  // the first colon counts
        {"SLOTS:", "", ""},
        {"X:  \t ", "  \t ", ""},
        {"VELKA", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::textBehindColon(c.line), c.behind) << c.line;
        // A line without a colon has no text behind it, which differs from SLOTS: with its empty
        // but present text, so only the latter is trimmed.
        if (c.behind) {
            EXPECT_EQ(common::withoutOuterBlanks(*c.behind), c.trimmed) << c.line;
        }
    }
}

TEST(TextRules, ASatelliteNameIsLineOnesValueCutTo30) {
    EXPECT_EQ(common::satelliteNameOnLine("SATELLITE:        ISS(ZARYA)"), "ISS(ZARYA)");
    // 35 letters behind the label: the first 30 stay.
    EXPECT_EQ(common::satelliteNameOnLine("SATELLITE: ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789"),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    EXPECT_EQ(common::satelliteNameOnLine("SATELLITE:   "), "");
}

TEST(TextRules, QuotedForAMessage) {
    EXPECT_EQ(common::quoted("AO-7"), "\"AO-7\"");
    EXPECT_EQ(common::quoted(std::string("A\x1B"
                                         "B")),
              "\"A?B\"");  // ESC shown as "?"
    // Forty characters is the longest text shown whole. With two more, the cut is marked by dots
    // outside the closing quote, so they cannot be taken for part of the text.
    const std::string forty(40, 'x');
    EXPECT_EQ(common::quotedShort(forty), "\"" + forty + "\"");
    EXPECT_EQ(common::quotedShort(forty + "yz"), "\"" + forty + "\"...");
}

TEST(TextRules, TheShortestFixedText) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {6, "6"},       {2.5L, "2.5"}, {10.25L, "10.25"}, {10.125L, "10.12"},  // half to even
        {-0.001L, "0"}, {-90, "-90"},  {500.5L, "500.5"}, {0.1L, "0.1"},
    };
    // Trailing zeros go after rounding, and a value that rounds to zero loses its minus sign.
    for (const Case& c : cases) EXPECT_EQ(common::formatShort(c.value, 2), c.text) << c.text;
}

}  // namespace
