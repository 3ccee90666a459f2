// zelplan [SLOT ...] [--von ZEIT] [--stunden N] [--min-elevation GRAD]
// [--csv | --json | --ics] [--himmel VERZ]: the passes ahead.
#include "planner/run.hpp"

int main(int argc, char** argv) {
    return planner::runZelplan(argc, argv);
}
