#include "platform/sharedlib.hpp"

#include <dlfcn.h>

namespace platform {

namespace {

// dlerror(3)'s text, or a plain one should it have none.
std::string loaderReason() {
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown loader error");
}

}  // namespace

void* openSharedLibrary(const char* soname, std::string& why) {
    ::dlerror();
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        why = loaderReason();
    return library;
}

void* sharedLibrarySymbol(void* library, const char* name, std::string& why) {
    ::dlerror();
    void* address = ::dlsym(library, name);
    // A symbol may be at address 0 only in theory; a function never is.
    if (address == nullptr)
        why = loaderReason();
    return address;
}

}  // namespace platform
