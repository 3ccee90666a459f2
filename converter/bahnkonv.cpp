// bahnkonv: two-line element bulletin to data set files.
#include "converter/converter.hpp"
#include "platform/standard_options.hpp"

int main(int argc, char** argv) {
    if (auto status =
            platform::answerStandardOption(argc, argv, {"bahnkonv", converter::printHelp}))
        return *status;
    // Warnings go to standard error; a reader that has gone there must not
    // end the conversion half way.
    platform::ignoreBrokenPipes();
    platform::ConsoleOut out;
    int status = converter::runBahnkonv(argc, argv, out);
    out.flush();
    return status;
}
