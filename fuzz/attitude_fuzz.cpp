// The attitude transformer on a data set file's bytes and a set of answers
// (the input's bytes behind its last zero byte): lines and elements read,
// the attitude converted to finite angles within their ranges, and the file
// rewritten as fourteen whole lines with nothing left beside it.
#include <dirent.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "attitude/transform.hpp"
#include "common/dataset.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using namespace attitude;

// Names beginning with a dot are left out, which drops "." and "..". A directory that cannot be
// opened counts as 0 and so fails the check for exactly one entry.
std::size_t entryCount(const std::string& dir) {
    std::size_t n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = fuzzsupport::scratchDir();
    const std::string path = dir + "/FUZZ.SAT";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.rfind('\0');
    const std::string fileBytes = split == std::string::npos ? bytes : bytes.substr(0, split);
    const std::string answers =
        split == std::string::npos ? std::string() : bytes.substr(split + 1);
    fuzzsupport::clearDir(dir);
    fuzzsupport::writeFile(path, reinterpret_cast<const std::uint8_t*>(fileBytes.data()),
                           fileBytes.size());

    std::string argumentName = fileNameFromArgument(answers);
    FUZZ_CHECK(argumentName.size() <= 12 && argumentName.size() >= 4 &&
               argumentName.compare(argumentName.size() - 4, 4, ".SAT") == 0);

    DataSetLines lines;
    std::string onDisk;
    if (!loadDataSetLines(path, lines, onDisk))
        return 0;
    for (const std::string& line : lines.lines)
        FUZZ_CHECK(!line.empty() && line.size() <= maxLineLength);
    auto elements = readElements(lines);
    if (!elements)
        return 0;

    // Six answers as a user types them; what is missing or no number keeps a default.
    AttitudeInput in;
    in.day = 22;
    in.month = 2;
    in.year = 91;
    in.utcHours = 12;
    std::istringstream words(answers);
    std::vector<std::string> given;
    for (std::string w; words >> w && given.size() < 6;) given.push_back(w);
    auto real = [&](std::size_t i, long double& value) {
        if (i >= given.size())
            return;
        auto n = common::parseNumber(given[i]);
        if (n.ok())
            value = n.value;
    };
    auto whole = [&](std::size_t i, std::int16_t& value) {
        if (i >= given.size())
            return;
        auto n = common::parseWholeNumber(given[i], -32768, 32767);
        if (n.ok())
            value = static_cast<std::int16_t>(n.value);
    };
    real(0, in.alonDeg);
    real(1, in.alatDeg);
    whole(2, in.day);
    whole(3, in.month);
    whole(4, in.year);
    real(5, in.utcHours);

    TransformResult result;
    if (transformAttitude(*elements, in, result) != TransformStatus::Ok)
        return 0;
    for (long double x : {result.alonDeg, result.alatDeg, result.aaDeg, result.daDeg})
        FUZZ_CHECK(std::isfinite(x));
    FUZZ_CHECK(result.daDeg >= -90 && result.daDeg <= 90);
    FUZZ_CHECK(result.aaDeg >= 0 && result.aaDeg <= 360);

    FUZZ_CHECK(rewriteDataSet(onDisk, lines, result, takeLoadedFile(onDisk)) == RewriteStatus::Ok);
    std::string written = fuzzsupport::readFile(path);
    std::string expectedHead;
    for (int i = 1; i <= 10; ++i) expectedHead += lines.line(i) + "\r\n";
    // The file's BSTAR line, as it was, before the four new lines.
    if (!lines.bstar.empty()) {
        FUZZ_CHECK(common::isBstarLine(lines.bstar));
        expectedHead += lines.bstar + "\r\n";
    }
    FUZZ_CHECK(written.compare(0, expectedHead.size(), expectedHead) == 0);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++count;
    FUZZ_CHECK(count == (lines.bstar.empty() ? 14u : 15u) &&
               written.compare(written.size() - 2, 2, "\r\n") == 0);
    FUZZ_CHECK(!fuzzsupport::printsNonNumber(written.substr(expectedHead.size())));
    FUZZ_CHECK(entryCount(dir) == 1);
    return 0;
}
