// Shared libraries opened at run time, for what a program needs only on some
// runs (the planner's pictures and calendar): dlopen(3) and dlsym(3), the
// reason from dlerror(3) kept for the caller to report. A library, once
// opened, stays loaded until the process ends; nothing here closes it.
#pragma once

#include <string>

namespace platform {

// dlopen(3) of `soname` (e.g. "libcairo.so.2"), every symbol bound at once
// and kept to this library's own users. The handle, or nullptr with the
// loader's reason (English, one line) in `why`.
void* openSharedLibrary(const char* soname, std::string& why);

// dlsym(3): the address of `name` in `library` (a handle of
// openSharedLibrary), or nullptr with the loader's reason in `why`.
void* sharedLibrarySymbol(void* library, const char* name, std::string& why);

}  // namespace platform
