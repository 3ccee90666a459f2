// The value readers shared by every program that reads a text file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/dataset.hpp"
#include "common/numbers.hpp"

// Feeds arbitrary bytes to the shared value readers and aborts when a result breaks its bounds.
// The extracted value text goes through both number parsers, and an accepted decimal number is
// also printed with three places. The file name check starts again from the raw input, not from
// the extracted value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string value = common::extractValueText(text);
    if (value.size() > text.size())
        std::abort();
    auto number = common::parseNumber(value);
    // On failure errorPos counts from 1, and value.size() + 1 is the place just behind the text,
    // so an empty value may report only 1.
    if (number.ok()) {
        if (!std::isfinite(number.value) || std::fabs(number.value) > common::maxNumberMagnitude)
            std::abort();
        std::string printed = common::formatFixed(number.value, 3);
        if (printed.find_first_of("eEn") != std::string::npos)
            std::abort();  // no exponent, nan or inf
    } else if (number.errorPos < 1 ||
               static_cast<std::size_t>(number.errorPos) > value.size() + 1) {
        std::abort();
    }
    auto whole = common::parseWholeNumber(value, -32768, 32767);
    if (whole.ok() && (whole.value < -32768 || whole.value > 32767))
        std::abort();
    std::string fileName = common::dataSetFileName(text);
    if (fileName.size() > 12 || fileName.compare(fileName.size() - 4, 4, ".SAT") != 0)
        std::abort();
    return 0;
}
