// bahnkonv: two-line element bulletin to data set files.
#include "converter/converter.hpp"

int main(int argc, char** argv) {
    platform::ConsoleOut out;
    int status = converter::runBahnkonv(argc, argv, out);
    out.flush();
    return status;
}
