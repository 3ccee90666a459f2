// Converting only some sets of a bulletin: `bahnkonv BULLETIN AO-7 25544`.
// A whole bulletin of today holds thousands of sets; a station works a few.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace converter {

struct SetSelection {
    struct Wanted {
        std::string text;    // as the user wrote it, blanks at both ends dropped
        bool found = false;  // some set of the source matched it
    };
    std::vector<Wanted> wanted;  // empty: every set is converted
};

// The names and catalogue numbers given after the source file.
SetSelection selectionFrom(int argc, const char* const* argv, int first);

// The first argument from `first` on that is empty or only blanks (an unset
// shell variable), as its index; 0 when there is none. Such an argument names
// no set, and must not be taken for "every set".
int firstBlankArgument(int argc, const char* const* argv, int first);

// True when the selection chooses the set whose name line is `nameLine` and
// whose catalogue number (columns 3 to 7 of line 1) is `catalogue`: it
// converts every set when it names none; otherwise a listed text must name
// the set as the station file's slot list does (common/satname.hpp: the name
// line with blanks and ASCII letter case ignored, or its part in parentheses,
// so "AO-7" chooses "OSCAR 7 (AO-7)"), or be the catalogue number (leading zeros do not count:
// "7530" is "07530"; a number from 100000 on and its Alpha-5 form, in any letter case, are
// the same: "100000" is "A0000"). Marks every listed text that matches.
bool selects(SetSelection& selection, std::string_view nameLine, std::string_view catalogue);

}  // namespace converter
