#include "resource/tool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using resource::normalizeResourcePath;
using resource::parseArguments;

TEST(ResourcePaths, NormalizedTheDosWay) {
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
        {"verylongname.data", "VERYLONG.DAT"},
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
