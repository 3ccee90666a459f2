// Filling the tables of cairo_calls.hpp and ical_calls.hpp, each once, on
// first use.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "planner/cairo_calls.hpp"
#include "planner/ical_calls.hpp"
#include "platform/cp437.hpp"
#include "platform/sharedlib.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// A library by its soname and the Debian package that ships it.
struct Library {
    const char* soname;
    const char* package;
};
constexpr Library cairoLibrary{"libcairo.so.2", "libcairo2"};
constexpr Library fontconfigLibrary{"libfontconfig.so.1", "libfontconfig1"};
constexpr Library icalLibrary{"libical.so.3", "libical3"};

// One library being bound: its handle, and the first failure.
struct Binding {
    void* handle = nullptr;
    std::string loaderReason;  // dlerror's, English
    bool failed = false;
};

Binding opened(const Library& library) {
    Binding binding;
    binding.handle = platform::openSharedLibrary(library.soname, binding.loaderReason);
    binding.failed = binding.handle == nullptr;
    return binding;
}

// Fills `slot` with the function `name` of the library, unless an earlier
// step failed.
template <typename Function>
void bind(Binding& binding, const std::string& name, Function& slot) {
    if (binding.failed)
        return;
    void* address =
        platform::sharedLibrarySymbol(binding.handle, name.c_str(), binding.loaderReason);
    if (address == nullptr)
        binding.failed = true;
    else
        slot = std::bit_cast<Function>(address);
}

// The German phrase for a library that could not be used, the loader's own
// words after it. The loader's text begins with the file it looked at
// ("libical.so.3: cannot open shared object file: ..."), which the phrase
// names already.
std::string failureText(const Library& library, const std::string& loaderReason) {
    std::string detail = loaderReason;
    if (const std::size_t colon = detail.find(": ");
        colon != std::string::npos && detail.find(' ') > colon)
        detail.erase(0, colon + 2);
    return std::string(library.soname) +
           std::string(" läßt sich nicht laden (Debian-Paket "_cp437) + library.package +
           "): " + platform::printable(detail);
}

struct LoadedCairo {
    CairoCalls calls;
    std::optional<std::string> failure;
};

const LoadedCairo& loadedCairo() {
    static const LoadedCairo loaded = [] {
        LoadedCairo result;
        Binding binding = opened(cairoLibrary);
#define ZELKORA_CAIRO_BIND(name) bind(binding, "cairo_" #name, result.calls.name);
        ZELKORA_CAIRO_CALLS(ZELKORA_CAIRO_BIND)
#undef ZELKORA_CAIRO_BIND
        if (binding.failed) {
            result.failure = failureText(cairoLibrary, binding.loaderReason);
            return result;
        }
        Binding fontconfig = opened(fontconfigLibrary);
        bind(fontconfig, "FcFini", result.calls.FcFini);
        if (fontconfig.failed)
            result.failure = failureText(fontconfigLibrary, fontconfig.loaderReason);
        return result;
    }();
    return loaded;
}

struct LoadedIcal {
    IcalCalls calls;
    std::optional<std::string> failure;
};

const LoadedIcal& loadedIcal() {
    static const LoadedIcal loaded = [] {
        LoadedIcal result;
        Binding binding = opened(icalLibrary);
#define ZELKORA_ICAL_BIND(name) bind(binding, "ical" #name, result.calls.name);
        ZELKORA_ICAL_CALLS(ZELKORA_ICAL_BIND)
#undef ZELKORA_ICAL_BIND
        if (binding.failed)
            result.failure = failureText(icalLibrary, binding.loaderReason);
        return result;
    }();
    return loaded;
}

// A table asked for though its library failed: a fault of the caller, which
// was to ask first; better to stop here than to call through a null pointer.
[[noreturn]] void calledUnloaded(const std::string& failure) {
    std::fputs(("zelplan: " + failure + "\n").c_str(), stderr);
    std::abort();
}

}  // namespace

std::optional<std::string> cairoMissing() {
    return loadedCairo().failure;
}

const CairoCalls& cairo() {
    const LoadedCairo& loaded = loadedCairo();
    if (loaded.failure)
        calledUnloaded(*loaded.failure);
    return loaded.calls;
}

std::optional<std::string> icalMissing() {
    return loadedIcal().failure;
}

const IcalCalls& ical() {
    const LoadedIcal& loaded = loadedIcal();
    if (loaded.failure)
        calledUnloaded(*loaded.failure);
    return loaded.calls;
}

}  // namespace planner
