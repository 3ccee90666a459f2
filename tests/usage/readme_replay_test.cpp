// The README's examples, run again and compared byte for byte, so that what
// the README shows is what a user sees.
//
// An indented block with lines beginning "$ " is a terminal session: each
// command runs in bash, standard output and standard error together, and
// must print exactly the lines below it up to the next "$" line (a lone "$"
// is the prompt coming back, so trailing empty lines show). An HTML comment
// on its own line before a block says more about it:
//   <!-- replay: file NAME -->       the block is the text of file NAME
//   <!-- replay: continue -->        run in the previous block's directory
//   <!-- not replayed: REASON -->    a session that cannot run here
// The comment may be indented like the block it stands before.
// Each "## " section starts in a fresh empty directory unless its first
// block says "continue". The sessions run with the built programs first on
// PATH, TZ=UTC, LC_ALL=C.UTF-8, and $src naming the source tree.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace testsupport;

struct Command {
    int lineNumber = 0;  // in README.md, counted from 1
    std::string text;    // empty for a lone "$"
    std::string expected;
};

struct Step {
    int lineNumber = 0;
    std::string fileName;  // set: write `content` to it
    std::string content;
    std::vector<Command> commands;
};

// Blocks that share one directory, in README order.
struct ReplayGroup {
    std::string name;
    std::vector<Step> steps;
};

struct Readme {
    std::vector<ReplayGroup> groups;
    std::vector<std::string> problems;  // what the parser could not accept
    int notReplayed = 0;
};

std::size_t indentOf(const std::string& line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

bool isBlank(const std::string& line) {
    return indentOf(line) == line.size();
}

std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool isPromptLine(const std::string& line) {
    return line == "$" || line.rfind("$ ", 0) == 0;
}

// The session of a block: its commands and the output each must print.
std::optional<std::vector<Command>> parseSession(const std::vector<std::string>& lines,
                                                 int firstLine,
                                                 std::vector<std::string>& problems) {
    std::vector<Command> commands;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = firstLine + static_cast<int>(i);
        if (isPromptLine(lines[i])) {
            commands.push_back({number, lines[i] == "$" ? "" : lines[i].substr(2), ""});
        } else if (commands.empty()) {
            problems.push_back("README line " + std::to_string(number) +
                               ": output before the first \"$ \" command");
            return std::nullopt;
        } else if (commands.back().text.empty()) {
            problems.push_back("README line " + std::to_string(number) +
                               ": output after a lone \"$\"");
            return std::nullopt;
        } else {
            commands.back().expected += lines[i] + "\n";
        }
    }
    return commands;
}

Readme parseReadme(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    Readme readme;
    std::string section = "top";
    bool freshDirectory = true;
    std::vector<std::string> markers;
    int markerLine = 0;
    bool inFence = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int number = static_cast<int>(i) + 1;
        if (line.rfind("```", 0) == 0) {
            inFence = !inFence;
            continue;
        }
        if (inFence) {
            if (isPromptLine(trim(line)))
                readme.problems.push_back("README line " + std::to_string(number) +
                                          ": a session in a fenced block is not replayed; indent "
                                          "it by four blanks");
            continue;
        }
        const std::string stripped = trim(line);
        if (stripped.rfind("<!--", 0) == 0) {
            std::size_t close = stripped.find("-->");
            if (close == std::string::npos) {
                readme.problems.push_back("README line " + std::to_string(number) +
                                          ": a comment must stand on one line");
                continue;
            }
            std::string body = trim(stripped.substr(4, close - 4));
            if (body.rfind("replay:", 0) == 0 || body.rfind("not replayed:", 0) == 0) {
                markers.push_back(body);
                markerLine = number;
            }
            continue;
        }
        if (isBlank(line))
            continue;
        const bool blockStart = indentOf(line) >= 4 && (i == 0 || isBlank(lines[i - 1]) ||
                                                        trim(lines[i - 1]).rfind("<!--", 0) == 0);
        if (!blockStart) {
            if (!markers.empty()) {
                readme.problems.push_back("README line " + std::to_string(markerLine) +
                                          ": a replay comment must stand right before a block");
                markers.clear();
            }
            if (line.rfind("## ", 0) == 0) {
                section = line.substr(3);
                freshDirectory = true;
            }
            continue;
        }

        // The block: indented lines and the blank lines between them.
        const std::size_t indent = indentOf(line);
        std::size_t last = i;
        for (std::size_t j = i; j < lines.size(); ++j) {
            if (isBlank(lines[j]))
                continue;
            if (indentOf(lines[j]) < indent)
                break;
            last = j;
        }
        std::vector<std::string> block;
        for (std::size_t j = i; j <= last; ++j)
            block.push_back(isBlank(lines[j]) ? "" : lines[j].substr(indent));
        i = last;

        bool replayed = true;
        bool continues = false;
        std::string fileName;
        for (const std::string& marker : markers) {
            if (marker.rfind("not replayed:", 0) == 0) {
                if (trim(marker.substr(13)).empty())
                    readme.problems.push_back("README line " + std::to_string(markerLine) +
                                              ": \"not replayed\" needs its reason");
                replayed = false;
            } else if (marker == "replay: continue") {
                continues = true;
            } else if (marker.rfind("replay: file ", 0) == 0 && !trim(marker.substr(13)).empty()) {
                fileName = trim(marker.substr(13));
            } else {
                readme.problems.push_back("README line " + std::to_string(markerLine) +
                                          ": unknown replay comment \"" + marker + "\"");
            }
        }
        markers.clear();
        bool session = false;
        for (const auto& l : block) session = session || isPromptLine(l);
        if (!replayed) {
            ++readme.notReplayed;
            continue;
        }
        Step step;
        step.lineNumber = number;
        if (!fileName.empty()) {
            step.fileName = fileName;
            for (const auto& l : block) step.content += l + "\n";
        } else if (session) {
            auto commands = parseSession(block, number, readme.problems);
            if (!commands)
                continue;
            step.commands = std::move(*commands);
        } else {
            continue;  // a block that shows no session: syntax, a file's lines
        }
        if (readme.groups.empty() || (freshDirectory && !continues)) {
            // The test's name: the section's, made unique.
            std::string name;
            for (char c : section) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            int same = 0;
            for (const auto& group : readme.groups)
                same += group.name == name || group.name.rfind(name + "_", 0) == 0;
            if (same > 0)
                name += "_" + std::to_string(same + 1);
            readme.groups.push_back({name, {}});
        }
        freshDirectory = false;
        readme.groups.back().steps.push_back(std::move(step));
    }
    if (!markers.empty())
        readme.problems.push_back("README line " + std::to_string(markerLine) +
                                  ": a replay comment at the end stands before no block");
    return readme;
}

const Readme& readme() {
    static const Readme parsed = parseReadme(readFile(sourcePath("README.md")));
    return parsed;
}

// Small directories list their entries in the order they were made on the
// usual file systems (ext4, xfs, btrfs); the slot numbers in the README's
// examples rely on that. Files are made the way the converter makes them.
bool directoryKeepsCreationOrder(const TempDir& dir) {
    const std::vector<std::string> names = {"B.SAT", "A.SAT", "C.SAT"};
    for (const auto& name : names) {
        dir.write("tmp", "x");
        if (std::rename(dir.file("tmp").c_str(), dir.file(name).c_str()) != 0)
            return false;
    }
    std::vector<std::string> seen;
    if (DIR* d = ::opendir(dir.path().c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                seen.push_back(name);
        }
        ::closedir(d);
    }
    return seen == names;
}

std::string pathForSessions() {
    std::string path = std::string(ZELKORA_BIN_DIR);
    const std::string faketime = toolPath(OutsideTool::faketimeCommand);
    if (!faketime.empty())
        path += ":" + faketime.substr(0, faketime.rfind('/'));
    return path + ":/usr/local/bin:/usr/bin:/bin";
}

class ReadmeReplay : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReadmeReplay, PrintsWhatTheReadmeShows) {
    const ReplayGroup& group = readme().groups.at(GetParam());
    std::string orderNote;
    {
        TempDir probe;
        if (!directoryKeepsCreationOrder(probe))
            orderNote =
                " (note: this file system lists directories in another order than the "
                "files were made, which changes slot numbers; set TMPDIR to ext4)";
    }
    TempDir dir;
    for (const Step& step : group.steps) {
        if (!step.fileName.empty()) {
            dir.write(step.fileName, step.content);
            continue;
        }
        for (const Command& command : step.commands) {
            if (command.text.empty())
                continue;
            if (command.text.find("faketime") != std::string::npos)
                ZELKORA_REQUIRE_TOOL(OutsideTool::faketimeCommand);
            RunOptions options;
            options.args = {"-c", "exec 2>&1\n" + command.text};
            options.env = {{"PATH", pathForSessions()},
                           {"LC_ALL", "C.UTF-8"},
                           {"TZ", "UTC"},
                           {"HOME", dir.path()},
                           {"src", std::string(ZELKORA_SOURCE_DIR)}};
            RunResult r = runProgram(ZELKORA_BASH, dir.path(), options);
            EXPECT_FALSE(r.timedOut) << "README line " << command.lineNumber;
            EXPECT_LT(r.exitStatus, 126)
                << "README line " << command.lineNumber << ": $ " << command.text << "\n"
                << r.out;
            EXPECT_EQ(r.out, command.expected)
                << "README line " << command.lineNumber << ": $ " << command.text << orderNote;
        }
    }
}

std::vector<std::size_t> groupIndices() {
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < readme().groups.size(); ++i) indices.push_back(i);
    return indices;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeReplay, ::testing::ValuesIn(groupIndices()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return readme().groups.at(info.param).name;
                         });

TEST(ReadmeExamples, EverySessionIsReplayedOrMarked) {
    for (const auto& problem : readme().problems) ADD_FAILURE() << problem;
    int commands = 0;
    for (const auto& group : readme().groups)
        for (const auto& step : group.steps) commands += static_cast<int>(step.commands.size());
    // The README shows sessions for every program but the rotor utility.
    EXPECT_GE(commands, 8);
}

// The parser itself, on a small README of its own.
TEST(ReadmeExamples, ParserReadsSessionsFilesAndMarkers) {
    const Readme r = parseReadme(
        "# Kit\n\n## one\n\n<!-- replay: file a.txt -->\n\n    x\n\n    y\n\ntext\n\n"
        "    $ cat a.txt\n    x\n\n    y\n    $\n\n"
        "<!-- not replayed: needs a terminal -->\n\n    $ velka\n    screen\n\n"
        "## two\n\n    $ true\n\n## three\n\n<!-- replay: continue -->\n\n    $ ls\n    a\n"
        "\n- item\n\n      $ echo hi\n      hi\n");
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(r.notReplayed, 1);
    ASSERT_EQ(r.groups.size(), 2u);
    ASSERT_EQ(r.groups[0].steps.size(), 2u);
    EXPECT_EQ(r.groups[0].steps[0].fileName, "a.txt");
    EXPECT_EQ(r.groups[0].steps[0].content, "x\n\ny\n");
    ASSERT_EQ(r.groups[0].steps[1].commands.size(), 2u);
    EXPECT_EQ(r.groups[0].steps[1].commands[0].text, "cat a.txt");
    EXPECT_EQ(r.groups[0].steps[1].commands[0].expected, "x\n\ny\n");
    EXPECT_EQ(r.groups[0].steps[1].commands[1].text, "");
    // "## three" continues in the directory of "## two".
    ASSERT_EQ(r.groups[1].steps.size(), 3u);
    EXPECT_EQ(r.groups[1].steps[1].commands[0].expected, "a\n");
    EXPECT_EQ(r.groups[1].steps[2].commands[0].text, "echo hi");
    EXPECT_EQ(r.groups[1].steps[2].commands[0].expected, "hi\n");

    const std::pair<const char*, const char*> faulty[] = {
        {"    output\n    $ cmd\n", "output before"},
        {"<!-- replay: fresh -->\n\n    $ a\n", "unknown replay comment"},
        {"<!-- replay: file x -->\n\nprose\n", "right before a block"},
        {"<!-- not replayed: -->\n\n    $ a\n", "needs its reason"},
        {"```\n$ a\n```\n", "fenced"},
        {"    $ a\n    $\n    b\n", "after a lone"},
    };
    for (const auto& [text, problem] : faulty) {
        const Readme bad = parseReadme(text);
        ASSERT_EQ(bad.problems.size(), 1u) << text;
        EXPECT_NE(bad.problems[0].find(problem), std::string::npos) << bad.problems[0];
    }
}

}  // namespace
