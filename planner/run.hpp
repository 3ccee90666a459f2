// The program zelplan: the passes ahead of the loaded satellites.
#pragma once

namespace planner {

// Runs zelplan with its command line; returns the exit status: 0, 1 for a
// slot that is not loaded or a failed write, 2 for a bad argument.
int runZelplan(int argc, const char* const* argv);

}  // namespace planner
