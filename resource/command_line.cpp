/*
 * Turns the argument list into one ToolOptions value and writes the banner and the help text to a
 * console. Parsing reports no errors: each argument sets or overwrites fields in turn, and what is
 * missing keeps its default. Commands such as deleteResource test for that through typeGiven and
 * numberGiven.
 */
#include "resource/command_line.hpp"

#include <algorithm>
#include <cstring>

#include "resource/messages.hpp"

namespace resource {

namespace {

constexpr std::size_t bannerRuleWidth = 70;
// A switch is '/' and its letter; a value follows in the same argument.
constexpr std::size_t switchLength = 2;

// "/N": an optional sign and decimal digits, taken modulo 2^32 as two's complement.
std::uint32_t parseNumberSwitch(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    // Unsigned subtraction wraps, so "-1" gives 0xFFFFFFFF. That equals noNumber, and "/N-1"
    // therefore counts as no number given.
    return negative ? 0u - value : value;
}

// "/T": the first four characters, case kept; fewer leave zero bytes behind them.
ResourceType parseTypeSwitch(const std::string& text) {
    ResourceType type{};
    // The shorter length bounds the copy: "ABCDEF" gives "ABCD", and an empty text leaves all
    // zeros, which typeGiven takes as no type.
    std::memcpy(type.data(), text.data(), std::min(text.size(), type.size()));
    return type;
}

}  // namespace

ToolOptions parseArguments(const std::vector<std::string>& args,
                           bool (*isAbsolutePath)(const std::string&)) {
    ToolOptions options;
    for (const std::string& arg : args) {
        // Compares addresses, not text, so a later argument equal to the first is still read as a
        // switch.
        bool first = &arg == &args.front();
        // The empty test must come before arg[0]; an empty argument also replaces the path.
        if (arg.empty() || arg[0] != '/' ||
            (first && isAbsolutePath != nullptr && isAbsolutePath(arg))) {
            options.resourcePath = arg;
            continue;
        }
        if (arg.size() < switchLength)
            continue;
        char letter = arg[switchLength - 1];
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        std::string rest = arg.substr(switchLength);
        switch (letter) {
            // The four flags are independent: "/A /L" sets both. Text behind their letter is
            // ignored, so "/list" acts as "/L".
            case 'A':
                options.add = true;
                break;
            case 'D':
                options.remove = true;
                break;
            case 'E':
                options.extract = true;
                break;
            case 'L':
                options.list = true;
                break;
            case 'F':
                options.secondPath = rest;
                break;
            case 'N':
                options.number = parseNumberSwitch(rest);
                break;
            case 'T':
                options.type = parseTypeSwitch(rest);
                break;
            default:
                break;
        }
    }
    return options;
}

void printBanner(platform::ConsoleOut& out) {
    out.write(std::string(toolTitle) + " version " + std::string(toolVersion) + " - " +
              std::string(makerNotice) + "\n");
    // Parentheses matter: braces would make a two-character string from 70 and '-'.
    out.write(std::string(bannerRuleWidth, '-'));
    out.write("\n");
}

void printHelp(platform::ConsoleOut& out) {
    // The longest switch texts have 8 characters and so fit the column of 10.
    static const char* const lines[][2] = {
        {"/A", "add specified resource"},     {"/D", "delete specified resource"},
        {"/E", "extract specified resource"}, {"/F<name>", "set second file name"},
        {"/L", "list resources in file"},     {"/N<long>", "set resource number"},
        {"/T<type>", "set resource type"}};
    out.write("Arguments:\tpath to resource file\n");
    // 18 blanks, the switch in a column of 10, then its meaning.
    for (const auto& line : lines) print(out, "%18s%-10s- %s\n", "", line[0], line[1]);
    out.write("\n");
}

}  // namespace resource
