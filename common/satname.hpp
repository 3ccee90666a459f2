// Finding a satellite by the name a user writes (the station file's slot
// list, the radio's frequency file, the sets bahnkonv is asked to convert):
// the stored names come from bulletins and
// carry their common name in parentheses, "OSCAR7(AO-7)", while people write
// "AO-7" or "ao 7".
#pragma once

#include <string_view>

namespace common {

// Given the name a data set stores and a name a user wrote (both CP437);
// true when the two are equal with ASCII letter case and blanks ignored, or
// when the user's name equals so the text inside the stored name's first
// pair of parentheses. A name that is empty once its blanks are dropped
// matches nothing.
bool satelliteNameMatches(std::string_view storedName, std::string_view wantedName);

// Given a stored name (CP437); the text inside its first pair of parentheses,
// "AO-7" of "OSCAR7(AO-7)", as satelliteNameMatches compares it; empty when
// the name has no such pair.
std::string_view parenthesizedName(std::string_view storedName);

}  // namespace common
