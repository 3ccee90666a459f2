// The DOS text reader, and the plain byte reader beside it, on arbitrary
// file bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "platform/textfile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::scratchDir() + "/TEXT.TXT";
    fuzzsupport::writeFile(path, data, size);

    platform::TextReader reader;
    if (!reader.open(path))
        std::abort();
    std::size_t lines = 0, bytes = 0;
    while (auto line = reader.readLine()) {
        if (line->size() > platform::maxLineLength)
            std::abort();
        if (line->find_first_of("\r\n\x1a") != std::string::npos)
            std::abort();
        ++lines;
        bytes += line->size();
        if (lines > size + 1)
            std::abort();  // every line uses up at least one byte
    }
    if (bytes > size)
        std::abort();

    // The bytes as they stand, whole and cut to a limit.
    const std::string whole(reinterpret_cast<const char*>(data), size);
    if (platform::readFileBytes(path) != whole)
        std::abort();
    const std::size_t limit = size / 2;
    if (platform::readFileBytes(path, limit) != whole.substr(0, limit))
        std::abort();
    return 0;
}
