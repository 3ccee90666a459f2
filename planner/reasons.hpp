// Why a file could not be written, in German words.
#pragma once

#include <string>

namespace planner {

// Given an errno value; what it means in a German line, CP437 ("kein Platz
// mehr auf dem Datenträger"); a value without words of its own as
// "Systemfehler N".
std::string systemReason(int errnoValue);

}  // namespace planner
