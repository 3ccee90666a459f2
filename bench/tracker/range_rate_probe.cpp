// The tracker's range rate for a list of moments, for doppler_accuracy.py:
//   range_rate_probe SET.SAT LON_DEG LAT_DEG [sgp4] < day numbers, one a line
// prints for each day number the range (km) and the range rate (km/s), with the
// kit's own model or, given "sgp4", as BAHNMODELL: SGP4 computes them (station
// at height 0); a moment the model gives no position for prints "- -".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tracker/model/rangerate.hpp"
#include "tracker/station/loading.hpp"

int main(int argc, char** argv) {
    const bool sgp4Mode = argc == 5 && std::strcmp(argv[4], "sgp4") == 0;
    if (argc != 4 && !sgp4Mode) {
        std::fprintf(stderr, "Aufruf: range_rate_probe SET.SAT LAENGE BREITE [sgp4]\n");
        return 2;
    }
    tracker::ElementSet set;
    std::string reason;
    if (tracker::loadDataSetFile(argv[1], 1, set, &reason) != tracker::DataSetResult::Loaded) {
        std::fprintf(stderr, "%s: %s\n", argv[1], reason.c_str());
        return 1;
    }
    tracker::Station station;
    station.longitudeDeg = std::strtold(argv[2], nullptr);
    station.latitudeDeg = std::strtold(argv[3], nullptr);
    if (sgp4Mode)
        station.orbitModel = tracker::OrbitModel::Sgp4;
    long double day = 0;
    while (std::scanf("%Lf", &day) == 1) {
        tracker::RangeAndRate r = tracker::computeRangeRate(set, station, day);
        if (r.modelError) {
            std::printf("- -\n");
            continue;
        }
        std::printf("%.6Lf %.9Lf\n", r.rangeKm, r.rangeRateKmPerS);
    }
    return 0;
}
