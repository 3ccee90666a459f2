// Every program that writes files, run once for each of its file writes with
// that write failing: no file may be lost or left damaged, nothing may be left
// behind, and the failure must be reported.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/dataset.hpp"
#include "platform/cp437.hpp"
#include "tests/resource/resource_bytes.hpp"
#include "tests/support/fault_injection.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;
using resbytes::Entry;
using namespace platform::literals;

// A resource file as the format reads it: the description and the entries
// the count names, or nothing when it is no whole, valid file.
struct ResourceContent {
    std::string description;
    std::vector<Entry> entries;
};

std::optional<ResourceContent> readResourceContent(const std::string& bytes) {
    if (bytes.size() < 75 || bytes.compare(0, 8, "PAKKRSRC") != 0)
        return std::nullopt;
    auto u8 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    ResourceContent content;
    content.description = bytes.substr(8, 65);
    content.description.resize(
        content.description.find('\0') == std::string::npos ? 65 : content.description.find('\0'));
    std::uint32_t count = u8(73) | (u8(74) << 8);
    std::size_t at = 75;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 10 > bytes.size())
            return std::nullopt;
        Entry e;
        e.type = bytes.substr(at, 4);
        e.number = u8(at + 4) | (u8(at + 5) << 8) | (u8(at + 6) << 16) | (u8(at + 7) << 24);
        std::size_t size = u8(at + 8) | (u8(at + 9) << 8);
        if (at + 10 + size > bytes.size())
            return std::nullopt;
        e.data = bytes.substr(at + 10, size);
        content.entries.push_back(e);
        at += 10 + size;
    }
    return content;
}

bool sameEntry(const Entry& a, const Entry& b) {
    return a.type == b.type && a.number == b.number && a.data == b.data;
}

// How a file that a failed run changed may look, besides byte for byte as
// before the run or as the normal run left it.
enum class Kept {
    // A resource file the tool appends to in place (add): it must read as a
    // valid file holding all of its old resources and, behind them, some of
    // the new ones in the normal run's order; bytes behind the last counted
    // entry are no content.
    OldResourcesAndSomeNew,
    // A resource file the tool writes anew and then appends to (extract's
    // destination, which the user asked to have replaced): a valid file with
    // the new description and the first of the new resources.
    SomeNewResources,
};

struct Scenario {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::function<void(TempDir&)> setup;
    // Files that may be left partly written yet valid; every other file must be whole.
    std::map<std::string, Kept> appendedInPlace;
    // True when the run's output and status tell of the failure.
    std::function<bool(const RunResult&)> reported;
    std::string stdinText = {};
    // A umask the program runs under, when not the test's own.
    std::string umask = {};
};

// What is wrong with `after` for the file `name`, or empty.
std::string resourcePrefixDamage(const std::string& name, Kept kept, const DirSnapshot& before,
                                 const DirSnapshot& good, const std::string& after) {
    auto now = readResourceContent(after);
    if (!now)
        return "file " + name + " is no valid resource file; ";
    auto renewed = readResourceContent(good.at(name));
    if (!renewed || now->description != renewed->description)
        return "file " + name + " has the wrong description; ";
    std::size_t old = 0;
    if (kept == Kept::OldResourcesAndSomeNew && before.count(name) != 0) {
        auto was = readResourceContent(before.at(name));
        old = was ? was->entries.size() : 0;
    }
    if (now->entries.size() < old || now->entries.size() > renewed->entries.size()) {
        return "file " + name + " holds " + std::to_string(now->entries.size()) + " resources; ";
    }
    for (std::size_t i = 0; i < now->entries.size(); ++i) {
        if (!sameEntry(now->entries[i], renewed->entries[i]))
            return "file " + name + " differs in resource " + std::to_string(i) + "; ";
    }
    return {};
}

// What is wrong with the files after a failed run; `partial` tells whether a
// file was left partly written in one of the ways the scenario allows.
std::string damage(const Scenario& s, const FaultSweep& sweep, const DirSnapshot& after,
                   bool& partial) {
    partial = false;
    DirSnapshot strictAfter = after;
    std::string found;
    for (const auto& [name, kept] : s.appendedInPlace) {
        auto it = strictAfter.find(name);
        if (it == strictAfter.end())
            continue;
        bool whole = (sweep.before.count(name) && sweep.before.at(name) == it->second) ||
                     (sweep.good.count(name) && sweep.good.at(name) == it->second);
        if (!whole) {
            partial = true;
            found += resourcePrefixDamage(name, kept, sweep.before, sweep.good, it->second);
        }
        strictAfter.erase(it);
    }
    DirSnapshot strictBefore = sweep.before, strictGood = sweep.good;
    for (const auto& [name, kept] : s.appendedInPlace) {
        if (after.count(name) != 0) {
            strictBefore.erase(name);
            strictGood.erase(name);
        }
    }
    found += describeDamage(strictBefore, strictGood, strictAfter);
    for (const auto& [name, bytes] : after) {
        if (sweep.before.count(name) == 0 && sweep.good.count(name) == 0)
            found += "file " + name + " was left behind; ";
    }
    return found;
}

std::string resourceSample(const std::string& description, std::uint32_t firstNumber, char seed) {
    return resbytes::file(description, {{"FONT", firstNumber, resbytes::pattern(815, seed)},
                                        {"GRAF", firstNumber, resbytes::pattern(140, seed + 1)},
                                        {"DATA", firstNumber + 7, resbytes::pattern(3, seed + 2)}});
}

bool pakkerSays(const RunResult& r, const std::string& text) {
    return r.out.find(text) != std::string::npos;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    const auto ownFile = [](TempDir& d) { d.write("FONTS.RES", resourceSample("mine", 0, 'a')); };
    const auto bothFiles = [](TempDir& d) {
        d.write("FONTS.RES", resourceSample("mine", 0, 'a'));
        d.write("OTHER.RES", resourceSample("theirs", 0, 'k'));
    };
    all.push_back({"pakker /A into an existing file",
                   "pakker",
                   {"fonts", "/A", "/Fother"},
                   bothFiles,
                   {{"FONTS.RES", Kept::OldResourcesAndSomeNew}},
                   [](const RunResult& r) {
                       return r.exitStatus == 1 && pakkerSays(r, "Error writing resource data");
                   }});
    all.push_back({"pakker /A into a new file",
                   "pakker",
                   {"fonts", "/A", "/Fother"},
                   [](TempDir& d) { d.write("OTHER.RES", resourceSample("theirs", 3, 'k')); },
                   {{"FONTS.RES", Kept::OldResourcesAndSomeNew}},
                   [](const RunResult& r) {
                       return r.exitStatus == 1 && (pakkerSays(r, "Error writing resource data") ||
                                                    pakkerSays(r, "Error opening FONTS.RES"));
                   }});
    all.push_back({"pakker /E into a new file",
                   "pakker",
                   {"fonts", "/E", "/Fout"},
                   ownFile,
                   {{"OUT.RES", Kept::SomeNewResources}},
                   [](const RunResult& r) {
                       return r.exitStatus == 1 && (pakkerSays(r, "Error writing resource data") ||
                                                    pakkerSays(r, "Error creating OUT.RES"));
                   }});
    all.push_back({"pakker /E over an existing file",
                   "pakker",
                   {"fonts", "/E", "/Fout", "/TFONT"},
                   [](TempDir& d) {
                       d.write("FONTS.RES", resourceSample("mine", 0, 'a'));
                       d.write("OUT.RES", resourceSample("older", 4, 'x'));
                   },
                   {{"OUT.RES", Kept::SomeNewResources}},
                   [](const RunResult& r) {
                       return r.exitStatus == 1 && (pakkerSays(r, "Error writing resource data") ||
                                                    pakkerSays(r, "Error creating OUT.RES"));
                   }});
    all.push_back({"pakker /D",
                   "pakker",
                   {"fonts", "/D", "/TGRAF", "/N0"},
                   ownFile,
                   {},
                   [](const RunResult& r) { return r.exitStatus != 0 && pakkerSays(r, "Error"); }});
    // A umask without the owner's write bit makes every new file read-only: the
    // temporary file beside OUT.RES must still go when a write fails.
    Scenario strict = all[all.size() - 2];
    strict.name += " under umask 0277";
    strict.umask = "0277";
    all.push_back(strict);

    // bahnkonv replaces each data set file as a whole and goes on with the next set.
    all.push_back(
        {"bahnkonv over a bulletin",
         "bahnkonv",
         {"bulletin.tle"},
         [](TempDir& d) {
             d.write("bulletin.tle",
                     readFile(sourcePath("tests/fixtures/converter/small_crlf.tle")));
             // An older file of the first set, whose attitude lines the new one keeps.
             d.write(common::dataSetFileName("OSCAR 7 (AO-7)"),
                     "SATELLITE:        AO-7\r\nEPOCH TIME:       18001.0\r\n"
                     "INCLINATION:      101\r\nRA OF NODE:       1\r\nECCENTRICITY:     0.001\r\n"
                     "ARG OF PERIGEE:   1\r\nMEAN ANOMALY:     1\r\nMEAN MOTION:      12.5\r\n"
                     "DECAY RATE:       0\r\nEPOCH REV:        1\r\nAA:               10\r\n"
                     "DA:               20\r\n");
         },
         {},
         [](const RunResult& r) {
             return r.exitStatus == 1 &&
                    r.out.find(" läßt sich nicht öffnen\n"_cp437) != std::string::npos;
         }});
    // lagekor rewrites the one data set file it was named.
    all.push_back({"lagekor",
                   "lagekor",
                   {"ao13"},
                   [](TempDir& d) {
                       d.write("AO13.SAT",
                               "SATELLITE:        OSCAR13\r\nEPOCH TIME:       91053.50000000\r\n"
                               "INCLINATION:      57.0000\r\nRA OF NODE:       100.0000\r\n"
                               "ECCENTRICITY:     0.7000000\r\nARG OF PERIGEE:   180.0000\r\n"
                               "MEAN ANOMALY:     10.5678\r\nMEAN MOTION:      2.05000000\r\n"
                               "DECAY RATE:       -0.00000130\r\nEPOCH REV:        1234\r\n"
                               "ALON:             10.000\r\nALAT:             5.000\r\n");
                   },
                   {},
                   [](const RunResult& r) {
                       return r.exitStatus == 1 &&
                              r.out.find(" läßt sich nicht öffnen.\n"_cp437) != std::string::npos;
                   },
                   "0\n0\n22\n2\n91\n12\n"});
    return all;
}

// Which calls of a run are failed one at a time: every file write, or every
// file write, every close of a file written and every rename.
const std::vector<std::string> callSets = {"write", "write,close,rename"};

class WriteFaults : public ::testing::TestWithParam<std::tuple<std::size_t, std::string>> {};

TEST_P(WriteFaults, NoFileIsLostOrDamaged) {
    const Scenario s = scenarios()[std::get<0>(GetParam())];
    const std::string& calls = std::get<1>(GetParam());
    SCOPED_TRACE(s.name + ", failing " + calls);
    RunOptions options;
    options.args = s.args;
    options.stdinText = s.stdinText;
    options.env["ZELKORA_FAIL_CALLS"] = calls;
    std::string program = programPath(s.program);
    if (!s.umask.empty()) {
        options.args.insert(options.args.begin(),
                            {"-c", "umask " + s.umask + " && exec \"$0\" \"$@\"", program});
        program = "/bin/sh";
    }
    FaultSweep sweep = sweepWriteFaults(program, s.setup, options);

    // The sweep must really have failed calls, and the normal run must have done its work.
    ASSERT_GT(sweep.writes, 0);
    ASSERT_EQ(sweep.runs.size(), static_cast<std::size_t>(sweep.writes));
    ASSERT_NE(sweep.good, sweep.before);
    ASSERT_FALSE(s.reported(sweep.goodResult)) << sweep.goodResult.out;

    int damaged = 0, partial = 0;
    for (const FaultRun& run : sweep.runs) {
        SCOPED_TRACE("call " + std::to_string(run.failAt) + " of " + std::to_string(sweep.writes));
        EXPECT_FALSE(run.result.timedOut);
        EXPECT_LT(run.result.exitStatus, 128) << run.result.err;  // no crash
        bool partly = false;
        std::string found = damage(s, sweep, run.after, partly);
        EXPECT_EQ(found, "");
        damaged += !found.empty();
        partial += partly && found.empty();
        EXPECT_TRUE(s.reported(run.result)) << run.result.out;
    }
    std::printf(
        "%s, failing %s: %ld calls failed one at a time, %d left a file lost or damaged, %d a "
        "resource file valid but not byte for byte as before or after\n",
        s.name.c_str(), calls.c_str(), sweep.writes, damaged, partial);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WriteFaults,
    ::testing::Combine(::testing::Range<std::size_t>(0, scenarios().size()),
                       ::testing::ValuesIn(callSets)),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::string>>& info) {
        const std::string title =
            scenarios()[std::get<0>(info.param)].name + " " + std::get<1>(info.param);
        std::string name;
        for (char c : title) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                name += c;
        }
        return name;
    });

}  // namespace
