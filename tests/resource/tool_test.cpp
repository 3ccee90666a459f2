#include "resource/tool.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using resource::normalizeResourcePath;
using resource::parseArguments;

TEST(ResourcePaths, NormalizedWithTheWholeName) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"fonts", "FONTS.RES"},
        {"c:\\work\\fonts.dat", "C:\\WORK\\FONTS.DAT"},
        {"C:fonts", "C:FONTS.RES"},
        {"fonts.", "FONTS."},  // a lone dot stays, no ".RES"
        {"", ".RES"},
        {"   fonts.res", "FONTS.RES"},  // leading blanks dropped
        // The name is never cut: two long names stay two files.
        {"verylongname.data", "VERYLONGNAME.DATA"},
        {"satellite_fonts", "SATELLITE_FONTS.RES"},
        {"satellite_graphics", "SATELLITE_GRAPHICS.RES"},
        {"archive.2026.backup", "ARCHIVE.2026.BACKUP"},
        {"a.b.c", "A.B.C"},  // the last dot starts the extension
        {"sub.d/fonts", "SUB.D/FONTS.RES"},
        {"sub.d\\fonts", "SUB.D\\FONTS.RES"},
        {"/home/user/Fonts.Res", "/HOME/USER/FONTS.RES"},
        {"..", "..\\.RES"},  // "." and ".." are directories
        {"dir/.", "DIR/.\\.RES"},
        {"x.res/", "X.RES/.RES"},
        {"gr\xfc\xdf.res", "GR\xfc\xdf.RES"},  // only a to z change case
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        normalizeResourcePath(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
    // Long paths are kept whole.
    std::string longPath = "/" + std::string(120, 'd') + "/fonts";
    normalizeResourcePath(longPath);
    EXPECT_EQ(longPath, "/" + std::string(120, 'D') + "/FONTS.RES");
}

TEST(ResourcePaths, AbsolutePathsAreToldFromSwitchesOnDisk) {
    testsupport::TempDir dir;
    ::mkdir(dir.file("Sub").c_str(), 0755);
    std::string upper = dir.path();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        std::string arg;
        bool path;
    };
    const Case cases[] = {
        {dir.path() + "/S.RES", true},  // the file need not exist, its directory must
        {dir.path() + "/sub/fonts", true},
        {upper + "/SUB/FONTS", true},  // letter case ignored, as for every name
        {dir.path() + "\\sub\\fonts", true},
        {dir.path() + "/nosuch/fonts", false},
        {"/A", false},
        {"/L", false},
        {"/Fsub/out", false},  // a second path beside no directory "/Fsub"
        {"/N12", false},
        {"/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(resource::namesAbsolutePath(c.arg), c.path) << c.arg;
}

TEST(ResourcePaths, TempNameCutsAtTheFirstDot) {
    EXPECT_EQ(resource::makeTempName("C:\\WORK\\FONTS.RES"), "C:\\WORK\\FONTS.$$$");
    EXPECT_EQ(resource::makeTempName("SUB.D/FONTS.RES"), "SUB.$$$");
    EXPECT_EQ(resource::makeTempName("FONTS."), "FONTS.$$$");
    EXPECT_EQ(resource::makeTempName("X.$$$"), "X.$$$");
}

TEST(ToolArguments, SwitchesAsTheCommandLineTableSaysThem) {
    struct Case {
        std::vector<std::string> args;
        std::uint32_t number;
    };
    const Case numbers[] = {
        {{"/N"}, 0},           {{"/N-1"}, 0xFFFFFFFF}, {{"/N-2"}, 0xFFFFFFFE},
        {{"/n+12x3"}, 12},     {{"/Nabc"}, 0},         {{"/N4294967295"}, 0xFFFFFFFF},
        {{"/N4294967296"}, 0},                       // beyond 32 bits the value wraps
        {{"/N4294967301"}, 5}, {{"/N7", "/N9"}, 9},  // the last one counts
        {{}, 0xFFFFFFFF},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(parseArguments(c.args).number, c.number) << (c.args.empty() ? "" : c.args.back());
    }

    struct TypeCase {
        std::string arg;
        std::string type;  // four bytes
        bool given;
    };
    const TypeCase types[] = {
        {"/tfont", "font", true},
        {"/TFONTS", "FONT", true},
        {"/TAB", std::string("AB\0\0", 4), true},
        {"/T", std::string(4, '\0'), false},
    };
    for (const auto& c : types) {
        auto options = parseArguments({c.arg});
        EXPECT_EQ(std::string(options.type.data(), 4), c.type) << c.arg;
        EXPECT_EQ(options.typeGiven(), c.given) << c.arg;
    }

    // A first argument that begins with '/' is a path when it names one.
    auto isPath = [](const std::string& arg) { return arg.rfind("/abs/", 0) == 0; };
    struct PathCase {
        std::vector<std::string> args;
        std::string path;
        bool add;
    };
    const PathCase paths[] = {
        {{"/abs/S.RES", "/D"}, "/abs/S.RES", false},
        {{"/abs/S.RES", "fonts"}, "fonts", false},        // the last path counts
        {{"/A", "/abs/S.RES"}, "", true},                 // only as the first argument
        {{"/abs", "/L"}, "", true},                       // "/abs" is no path here: /A
        {{"\\abs\\S.RES", "/L"}, "\\abs\\S.RES", false},  // the leading backslash as ever
    };
    for (const auto& c : paths) {
        auto parsed = parseArguments(c.args, isPath);
        EXPECT_EQ(parsed.resourcePath, c.path) << c.args[0];
        EXPECT_EQ(parsed.add, c.add) << c.args[0];
    }

    auto options = parseArguments({"/l", "/Delete", "/x", "/", "first", "/F", "name", "/eX"});
    EXPECT_TRUE(options.list);
    EXPECT_TRUE(options.remove);
    EXPECT_TRUE(options.extract);
    EXPECT_FALSE(options.add);
    EXPECT_EQ(options.resourcePath, "name");  // "/F name" is two arguments
    EXPECT_EQ(options.secondPath, "");
    EXPECT_EQ(parseArguments({"/Fother.res", "/A"}).secondPath, "other.res");
}

}  // namespace
