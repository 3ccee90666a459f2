// The published verification set of the revised model, as Debian's
// python3-sgp4 ships it: 33 element sets (near Earth, deep space, 12- and
// 24-hour resonances, low inclinations, decays) with the expected TEME states
// of the reference program. Every line of the expected output is checked,
// and where a case ends before its stop time, the next step must give the
// error that ended it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sgp4/sgp4.hpp"
#include "tests/sgp4/two_line.hpp"

namespace {

const std::string verificationDir = "/usr/lib/python3/dist-packages/sgp4/";

struct ExpectedLine {
    double minutes;
    double r[3];
    double v[3];
};

struct VerificationCase {
    std::string satnum;
    std::string line1, line2;
    double startMin = 0, stopMin = 0, stepMin = 0;
    std::vector<ExpectedLine> lines;
};

// The sets: every line pair of SGP4-VER.TLE (comments start with '#'), each
// line 2 carrying start, stop and step in minutes behind column 69.
std::vector<VerificationCase> readSets(const std::string& path) {
    std::ifstream in(path);
    std::vector<VerificationCase> cases;
    std::string line, line1;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("1 ", 0) == 0) {
            line1 = line;
        } else if (line.rfind("2 ", 0) == 0) {
            VerificationCase c;
            c.satnum = std::to_string(std::stoi(line.substr(2, 5)));
            c.line1 = line1;
            c.line2 = line;
            std::istringstream tail(line.substr(69));
            tail >> c.startMin >> c.stopMin >> c.stepMin;
            cases.push_back(c);
        }
    }
    return cases;
}

// The expected output: a line "<satnum> xx" opens a case, then one line per
// moment: minutes, r (km), v (km/s), and after the first line the classical
// elements and the date, which are not compared here.
std::vector<std::pair<std::string, std::vector<ExpectedLine>>> readExpected(
    const std::string& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::vector<ExpectedLine>>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            std::istringstream head(line);
            std::string satnum;
            head >> satnum;
            out.push_back({satnum, {}});
            continue;
        }
        std::istringstream row(line);
        ExpectedLine e;
        if (row >> e.minutes >> e.r[0] >> e.r[1] >> e.r[2] >> e.v[0] >> e.v[1] >> e.v[2])
            out.back().second.push_back(e);
    }
    return out;
}

std::vector<VerificationCase> loadVerification() {
    std::vector<VerificationCase> sets = readSets(verificationDir + "SGP4-VER.TLE");
    const auto expected = readExpected(verificationDir + "tcppver.out");
    EXPECT_EQ(sets.size(), 33u);
    EXPECT_EQ(sets.size(), expected.size());
    for (std::size_t i = 0; i < sets.size() && i < expected.size(); ++i) {
        EXPECT_EQ(sets[i].satnum, expected[i].first) << "case " << i;
        sets[i].lines = expected[i].second;
    }
    return sets;
}

// How the cases that stop early end, as python3-sgp4 reports them at the
// first moment the expected output leaves out (33333's is also named in
// the set file's comment), by set and start time: 20413 comes twice. 33334
// fails already at its epoch.
using CaseKey = std::pair<std::string, double>;
const std::map<CaseKey, sgp4::Sgp4Error> earlyEnds = {
    {{"22312", 54.2028672}, sgp4::Sgp4Error::eccentricityOutOfRange},
    {{"28350", 0.0}, sgp4::Sgp4Error::eccentricityOutOfRange},
    {{"28872", 0.0}, sgp4::Sgp4Error::decayed},
    {{"29141", 0.0}, sgp4::Sgp4Error::decayed},
    {{"33333", 0.0}, sgp4::Sgp4Error::semiLatusRectumNegative},
    {{"20413", 1844000.0}, sgp4::Sgp4Error::decayed},
};
const std::map<std::string, sgp4::Sgp4Error> failsAtEpoch = {
    {"33334", sgp4::Sgp4Error::perturbedEccentricityOutOfRange},
};

class Verification : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(verificationDir + "SGP4-VER.TLE") ||
            !std::filesystem::exists(verificationDir + "tcppver.out"))
            GTEST_SKIP() << "the verification set is missing: install the Debian package "
                            "python3-sgp4";
    }
};

TEST_F(Verification, EveryLineOfEveryCase) {
    const std::vector<VerificationCase> cases = loadVerification();
    int compared = 0;
    for (const VerificationCase& c : cases) {
        SCOPED_TRACE("set " + c.satnum + " starting at " + std::to_string(c.startMin));
        ASSERT_FALSE(c.lines.empty());
        const auto init = sgp4::initialise(sgp4test::elementsFromTwoLines(c.line1, c.line2));
        if (auto fails = failsAtEpoch.find(c.satnum); fails != failsAtEpoch.end()) {
            ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4Error>(init));
            EXPECT_EQ(std::get<sgp4::Sgp4Error>(init), fails->second);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<sgp4::Sgp4State>(init))
            << "error " << static_cast<int>(std::get<sgp4::Sgp4Error>(init));
        const sgp4::Sgp4State& state = std::get<sgp4::Sgp4State>(init);
        for (const ExpectedLine& e : c.lines) {
            const sgp4::Sgp4Result got = sgp4::propagate(state, e.minutes);
            ASSERT_EQ(got.error, sgp4::Sgp4Error::none) << "at " << e.minutes << " min";
            for (int i = 0; i < 3; ++i) {
                // 1 mm and 1 mm/s
                EXPECT_NEAR(got.positionKm[i], e.r[i], 1e-6) << "r" << i << " at " << e.minutes;
                EXPECT_NEAR(got.velocityKmPerS[i], e.v[i], 1e-6) << "v" << i << " at " << e.minutes;
            }
            ++compared;
        }
        // The reference program steps from start to stop, the last step cut
        // short at stop; a case that ends before stop ended on an error.
        const double last = c.lines.back().minutes;
        const auto early = earlyEnds.find({c.satnum, c.startMin});
        if (std::fabs(last - c.stopMin) < 1e-6) {
            EXPECT_EQ(early, earlyEnds.end()) << "expected to end early, ran to " << last;
            continue;
        }
        ASSERT_NE(early, earlyEnds.end()) << "ends at " << last << " before " << c.stopMin;
        const double next = std::fmin(last + c.stepMin, c.stopMin);
        EXPECT_EQ(sgp4::propagate(state, next).error, early->second) << "at " << next;
    }
    // Every line of the file (667) but the epoch line of the set that fails there.
    EXPECT_EQ(compared, 666);
}

}  // namespace
