// lagekor: a published spin-axis attitude carried over to a data set's epoch.
#include "attitude/program.hpp"
#include "platform/standard_options.hpp"

int main(int argc, char** argv) {
    if (auto status = platform::answerStandardOption(argc, argv, {"lagekor", attitude::printHelp}))
        return *status;
    platform::ConsoleOut out;
    platform::LineInput input(out);
    int status = attitude::runLagekor(argc, argv, out, input);
    if (!out.flush() && status == 0)
        status = attitude::failureStatus;
    return status;
}
