// The kit's diagnostics sink (common/diagnostics.hpp) under the names the
// tracker's library and the programs on it use.
#pragma once

#include "common/diagnostics.hpp"

namespace tracker {

using common::Diagnostics;
using common::printable;

}  // namespace tracker
