/*
 * Turns the arguments into options and hands them to at most one command, whose bool result
 * becomes the exit status.
 */
#include "resource/tool.hpp"

namespace resource {

int runTool(const std::vector<std::string>& args, platform::ConsoleOut& out,
            platform::ConsoleOut* err) {
    printBanner(out);
    ToolOptions options = parseArguments(args);
    // Tested before the command flags, so list without a path also ends in help and status 0.
    if (options.resourcePath.empty()) {
        printHelp(out);
        return 0;
    }
    normalizeResourcePath(options.resourcePath);
    normalizeResourcePath(options.secondPath);
    // A command that reported an error is no success.
    if (options.list)
        return listResources(options, out, err) ? 0 : 1;
    if (options.add)
        return addResources(options, out, err) ? 0 : 1;
    if (options.extract)
        return extractResources(options, out, err) ? 0 : 1;
    // With add and remove both set, add has already returned and this is not reached.
    if (options.remove)
        return deleteResource(options, out) ? 0 : 1;
    out.write("Nothing to do.\n");
    return 0;
}

}  // namespace resource
