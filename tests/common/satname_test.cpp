/*
 * Runs a table of stored and wanted satellite names through the matcher and checks the verdict for
 * each pair. Either the whole stored name or the part inside its first pair of brackets has to
 * fit, with blanks and letter case ignored.
 */
#include "common/satname.hpp"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* stored;
    const char* wanted;
    bool matches;
};

TEST(SatelliteNameMatches, CaseBlanksAndTheNameInParentheses) {
    // A wanted name that is empty or all blanks matches nothing, even where the stored name or its
    // brackets are empty too.
    const NameCase cases[] = {
        {"OSCAR7(AO-7)", "AO-7", true},
        {"OSCAR7(AO-7)", "ao-7", true},
        {"OSCAR7(AO-7)", "AO - 7", true},
        {"OSCAR7(AO-7)", "oscar7(ao-7)", true},
        {"OSCAR7(AO-7)", "OSCAR 7", false},  // only the whole name or the part in brackets
        {"OSCAR7(AO-7)", "AO-", false},
        {"ISS (ZARYA)", "ISS", false},
        {"ISS (ZARYA)", "zarya", true},
        {"ISS (ZARYA)", "ISS(ZARYA)", true},
        {"SO-50", "so-50", true},
        {"SO-50", "so 50", false},  // a hyphen is no blank
        {"SO-50", "SO-5", false},
        {"SO-50", "", false},
        {"SO-50", "   ", false},
        {"", "", false},
        {"NO BRACKET(", "", false},
        {"HALF(OPEN", "OPEN", false},
        {"()", "", false},
        {"A(B)(C)", "C", false},  // the first pair counts
        {"A(B)(C)", "B", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common::satelliteNameMatches(c.stored, c.wanted), c.matches)
            << '"' << c.stored << "\" vs \"" << c.wanted << '"';
    }
}

}  // namespace
