// pakker: lists, adds, extracts and deletes the resources of a resource file.
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/standard_options.hpp"
#include "resource/tool.hpp"

int main(int argc, char** argv) {
    auto help = [](platform::ConsoleOut& out) { resource::runTool({}, out); };
    if (auto status =
            platform::answerStandardOption(argc, argv, {resource::toolCommand, help, {}, true}))
        return *status;
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    platform::ConsoleOut out;
    platform::ConsoleOut err(2);
    int status = resource::runTool(args, out, &err);
    // What could not be printed, help text and listing included, is a failure.
    if (!out.flush())
        return 1;
    return status;
}
