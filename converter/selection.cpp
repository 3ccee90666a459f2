/*
 * Decides which sets of a source are converted. The texts from the command line become a list
 * once; each set is then tested against it by name and catalogue number, and matches are marked in
 * the list, which must therefore live through the whole run.
 */
#include "converter/selection.hpp"

#include "common/satname.hpp"
#include "converter/twoline.hpp"
#include "platform/names.hpp"

namespace converter {

namespace {

bool allDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Keeps the last digit, so "000" becomes "0", not empty.
std::string_view withoutLeadingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

bool sameCatalogueNumber(std::string_view wanted, std::string_view catalogue) {
    if (catalogue.empty())
        return false;
    // Compared as text, so a long run of digits cannot overflow.
    if (allDigits(wanted) && allDigits(catalogue))
        return withoutLeadingZeros(wanted) == withoutLeadingZeros(catalogue);
    return platform::equalsIgnoringCase(wanted, catalogue);
}

}  // namespace

SetSelection selectionFrom(int argc, const char* const* argv, int first) {
    SetSelection selection;
    for (int i = first; i < argc; ++i) {
        std::string text(trimmed(argv[i]));
        // A blank argument must not make the list non-empty, which would end the convert-all case.
        if (!text.empty())
            selection.wanted.push_back({text, false});
    }
    return selection;
}

bool selects(SetSelection& selection, std::string_view nameLine, std::string_view catalogue) {
    if (selection.wanted.empty())
        return true;
    const std::string_view name = trimmed(nameLine);
    const std::string number = removeBlanks(catalogue);
    bool chosen = false;
    // No early exit: every text that matches this set needs its mark.
    for (auto& w : selection.wanted) {
        if (common::satelliteNameMatches(name, w.text) || sameCatalogueNumber(w.text, number)) {
            w.found = true;
            chosen = true;
        }
    }
    return chosen;
}

}  // namespace converter
