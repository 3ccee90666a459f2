// bahnkonv: two-line element bulletin to data set files.
#include "converter/converter.hpp"
#include "platform/standard_options.hpp"

int main(int argc, char** argv) {
    if (auto status =
            platform::answerStandardOption(argc, argv, {"bahnkonv", converter::printHelp}))
        return *status;
    platform::ConsoleOut out;
    int status = converter::runBahnkonv(argc, argv, out);
    out.flush();
    return status;
}
