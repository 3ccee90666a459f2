/*
 * Matches a sole argument against two exact spellings and sends the answer through one ConsoleOut,
 * whose final flush decides the exit status.
 */
#include "platform/standard_options.hpp"

#include <string>

#include "platform/cp437.hpp"

#ifndef ZELKORA_KIT_VERSION
#error "ZELKORA_KIT_VERSION comes from the build (the project's version)"
#endif

namespace platform {

using namespace platform::literals;

std::optional<int> answerStandardOption(int argc, const char* const* argv,
                                        const StandardOptionTexts& texts) {
    // argc counts the program name too, so 2 means one argument; the null test must precede the
    // string_view, which cannot be built from a null pointer.
    if (argc != 2 || argv[1] == nullptr)
        return std::nullopt;
    const std::string_view argument = argv[1];
    const bool help = argument == "--help";
    if (!help && argument != "--version")
        return std::nullopt;

    ConsoleOut out;
    if (help) {
        if (texts.printHelp != nullptr)
            texts.printHelp(out);
        else
            out.write(texts.usage);
    } else {
        std::string name(texts.programName);
        name += texts.english ? " (Zelkora kit) " : " (Zelkora-Kit) ";
        name += ZELKORA_KIT_VERSION;
        out.line(name);
        // Only the German text needs the CP437 literal, for its ä; the English one is plain ASCII.
        out.line(texts.english ? "Free software under the MIT licence, without any warranty."
                               : "Freie Software unter der MIT-Lizenz, ohne jede Gewähr."_cp437);
    }
    // A failed flush still gives a value, 1, distinct from the nullopt of an unanswered argument.
    return out.flush() ? 0 : 1;
}

}  // namespace platform
