// What every OMM reader must hold to, whatever the bytes: no crash and no
// hang in the reading; every set it gives either names the field it cannot
// use or becomes a two-line set whose lines are whole, 69 columns with the
// right checksums, that the converter takes for an element set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "converter/converter.hpp"
#include "converter/omm.hpp"
#include "fuzz/fuzz_support.hpp"

namespace fuzzomm {

inline int checkForm(converter::OmmForm form, const std::uint8_t* data, std::size_t size) {
    std::string_view content(reinterpret_cast<const char*>(data), size);
    converter::OmmFile file = converter::readOmm(form, content);
    FUZZ_CHECK(file.readable || file.sets.empty());
    FUZZ_CHECK(file.readable || !file.error.empty());
    for (const auto& fields : file.sets) {
        converter::OmmTwin twin = converter::twoLineTwin(fields);
        if (!twin.window) {
            FUZZ_CHECK(!twin.field.empty());
            continue;
        }
        const auto& lines = twin.window->lines;
        FUZZ_CHECK(lines[0].size() <= 255);
        FUZZ_CHECK(lines[0].find_first_of(std::string_view("\r\n\x1a\0", 4)) == std::string::npos);
        for (int k = 1; k <= 2; ++k) {
            FUZZ_CHECK(lines[k].size() == 69);
            FUZZ_CHECK(lines[k][68] - '0' == converter::checksum(lines[k]));
        }
        FUZZ_CHECK(converter::isElementSet(lines[1], lines[2]));
    }
    return 0;
}

}  // namespace fuzzomm
