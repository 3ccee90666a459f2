/*
 * Decides which sets of a bulletin are converted. The command line's texts become a list, and each
 * set's name line and catalogue number are held against it, matches being marked in the list
 * itself. An empty list chooses every set, so firstBlankArgument belongs before selectionFrom,
 * which silently drops empty texts.
 */
#include "converter/selection.hpp"

#include "common/satname.hpp"
#include "converter/twoline.hpp"
#include "platform/names.hpp"

namespace converter {

namespace {

// The number and its Alpha-5 form are one catalogue number, both ways:
// "100000" finds "A0000", "112345" finds "B2345", "7530" finds "07530".
bool sameCatalogueNumber(std::string_view wanted, std::string_view catalogue) {
    // A set whose number columns are blank can be chosen by its name only.
    if (catalogue.empty())
        return false;
    auto wantedNumber = catalogueNumber(wanted);
    auto setNumber = catalogueNumber(catalogue);
    if (wantedNumber && setNumber)
        return *wantedNumber == *setNumber;
    return platform::equalsIgnoringCase(wanted, catalogue);
}

}  // namespace

SetSelection selectionFrom(int argc, const char* const* argv, int first) {
    SetSelection selection;
    for (int i = first; i < argc; ++i) {
        std::string text(trimmed(argv[i]));
        if (!text.empty())
            selection.wanted.push_back({text, false});
    }
    return selection;
}

// As 0 stands for none, `first` must be at least 1.
int firstBlankArgument(int argc, const char* const* argv, int first) {
    for (int i = first; i < argc; ++i) {
        if (trimmed(argv[i], " \t").empty())
            return i;
    }
    return 0;
}

bool selects(SetSelection& selection, std::string_view nameLine, std::string_view catalogue) {
    if (selection.wanted.empty())
        return true;
    const std::string_view name = trimmed(nameLine);
    const std::string number = removeBlanks(catalogue);
    bool chosen = false;
    // The loop runs on after a match, so that a name and a number given for the same set are both
    // marked.
    for (auto& w : selection.wanted) {
        if (common::satelliteNameMatches(name, w.text) || sameCatalogueNumber(w.text, number)) {
            w.found = true;
            chosen = true;
        }
    }
    return chosen;
}

}  // namespace converter
