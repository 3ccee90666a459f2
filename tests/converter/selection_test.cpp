// Which sets `bahnkonv BULLETIN NAME...` chooses.
#include "converter/selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the argument list as the program would get it, with the program name and the bulletin in
// front; the 2 is therefore the index of the first wanted name. The pointer array is gone after
// the return, so the selection must not refer to it.
converter::SetSelection listed(std::vector<const char*> names) {
    names.insert(names.begin(), {"bahnkonv", "b.tle"});
    return converter::selectionFrom(static_cast<int>(names.size()), names.data(), 2);
}

TEST(SetSelection, NamesAndCatalogueNumbers) {
    struct Case {
        const char* wanted;
        const char* nameLine;
        const char* catalogue;  // columns 3 to 7 of line 1
        bool chosen;
    };
    const std::vector<Case> cases = {
        {"ISS (ZARYA)", "ISS (ZARYA)             ", "25544", true},
        {"iss (zarya)", "ISS (ZARYA)", "25544", true},
        {" ISS (ZARYA) ", "  ISS (ZARYA)", "25544", true},
        {"ISS(ZARYA)", "ISS (ZARYA)", "25544", true},  // blanks do not count
        {"ISS", "ISS (ZARYA)", "25544", false},
        // The name in parentheses, as the station file's slot list takes it.
        {"AO-7", "OSCAR 7 (AO-7)", "07530", true},
        {"ao-7", "OSCAR 7 (AO-7)", "07530", true},
        {"zarya", "ISS (ZARYA)", "25544", true},
        {"SO-5", "SAUDISAT 1C (SO-50)", "27607", false},
        {"OSCAR 7", "OSCAR 7 (AO-7)", "07530", false},
        {"25544", "ISS (ZARYA)", "25544", true},
        {"7530", "OSCAR 7 (AO-7)", "07530", true},
        {"007530", "OSCAR 7 (AO-7)", " 7530", true},
        {"753", "OSCAR 7 (AO-7)", "07530", false},
        {"a0042", "SOMESAT", "A0042", true},
        {"A0042", "SOMESAT", "B0042", false},
        {"0", "NAMELESS", "     ", false},
    };
    // Catalogue numbers compare without leading zeros or blanks but otherwise whole: 7530 and
    // 007530 both fit 07530, while 753 does not. A blank number is not zero, so the wanted 0 finds
    // nothing.
    for (const auto& c : cases) {
        auto selection = listed({c.wanted});
        EXPECT_EQ(converter::selects(selection, c.nameLine, c.catalogue), c.chosen)
            << c.wanted << " / " << c.nameLine;
        EXPECT_EQ(selection.wanted[0].found, c.chosen) << c.wanted;
    }
}

TEST(SetSelection, NoNamesChooseEverySetAndEveryMatchIsMarked) {
    auto none = listed({});
    EXPECT_TRUE(none.wanted.empty());
    EXPECT_TRUE(converter::selects(none, "ANYTHING", "12345"));

    // Blank arguments are dropped, which leaves the same empty list as no arguments, the state
    // that chooses every set.
    auto blank = listed({"  ", ""});  // nothing named at all
    EXPECT_TRUE(blank.wanted.empty());

    auto two = listed({"25544", "ISS (ZARYA)", "AO-7"});
    EXPECT_TRUE(converter::selects(two, "ISS (ZARYA)", "25544"));
    EXPECT_TRUE(two.wanted[0].found);
    // The search may not stop at the first hit: both names mean this set, and the second would
    // otherwise stay marked as not found.
    EXPECT_TRUE(two.wanted[1].found);
    EXPECT_FALSE(two.wanted[2].found);
}

}  // namespace
