/*
 * Compares satellite names in a folded form, upper case without blanks: first the whole stored
 * name, then the text in its first pair of parentheses.
 */
#include "common/satname.hpp"

#include <string>

namespace common {

namespace {

// The letters of `text` in upper case, its blanks and tabs dropped.
std::string folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        // Letters outside a to z keep their byte, so CP437 umlauts still differ by case.
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return out;
}

}  // namespace

std::string_view parenthesizedName(std::string_view storedName) {
    const auto open = storedName.find('(');
    if (open == std::string_view::npos)
        return {};
    // The search starts behind the opening bracket: "A)B(C)" gives "C".
    const auto close = storedName.find(')', open + 1);
    if (close == std::string_view::npos)
        return {};
    return storedName.substr(open + 1, close - open - 1);
}

bool satelliteNameMatches(std::string_view storedName, std::string_view wantedName) {
    const std::string wanted = folded(wantedName);
    if (wanted.empty())
        return false;
    if (folded(storedName) == wanted)
        return true;
    const std::string inner = folded(parenthesizedName(storedName));
    return !inner.empty() && inner == wanted;
}

}  // namespace common
