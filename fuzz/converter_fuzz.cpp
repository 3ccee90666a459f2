// The element converter over a bulletin's bytes (two-line sets, or OMM in
// CSV, XML or JSON when the bytes begin like it), writing its data set files
// into a scratch directory that is emptied after every run. The files it
// writes must be whole data set files under their rule's names, with no
// temporary file left behind, and the tracker must be able to read them.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dataset.hpp"
#include "converter/converter.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/console.hpp"
#include "platform/textfile.hpp"
#include "tracker/station/loading.hpp"

namespace {

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

bool endsWithSat(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tail == ".SAT";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The converter writes into the current directory: a scratch one of ours.
    static const std::string outDir = [] {
        std::string dir = fuzzsupport::scratchDir() + "/out";
        ::mkdir(dir.c_str(), 0755);
        if (::chdir(dir.c_str()) != 0)
            std::abort();
        return dir;
    }();
    static fuzzsupport::Capture capture;
    const std::string sourcePath = fuzzsupport::scratchDir() + "/BULLETIN.TLE";
    fuzzsupport::writeFile(sourcePath, data, size);
    fuzzsupport::clearDir(outDir);

    // An older data set file for the first set's name, with attitude lines to keep.
    std::string firstLine(reinterpret_cast<const char*>(data), size);
    firstLine = firstLine.substr(0, firstLine.find_first_of(std::string("\r\n\x1a\0", 4)));
    std::string oldName = common::dataSetFileName(firstLine);
    if (oldName != ".SAT") {
        std::string old = "SATELLITE:        OLD\r\n";
        for (int i = 0; i < 9; ++i) old += "X: 1\r\n";
        old += (size % 2 ? "DA:               12.5\r\nAA:               200\r\n"
                         : "ALON:             10\r\nALAT:             -5\r\nAA:               "
                           "1\r\nDA:               2\r\n");
        fuzzsupport::writeFile(outDir + "/" + oldName,
                               reinterpret_cast<const std::uint8_t*>(old.data()), old.size());
    }

    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
    {
        converter::SourceReader source;
        FUZZ_CHECK(source.open(sourcePath));
        platform::ConsoleOut out(capture.fd(), platform::ConsoleEncoding::Cp437);
        converter::Converter conv(out);
        conv.sourceName = "BULLETIN.TLE";
        converter::convertSource(source, conv);
        FUZZ_CHECK(out.flush());
    }
    std::string printed = capture.take();
    // Each set shows at most its 14 lines and a line about its file; a set
    // takes three lines, or in OMM at least a few bytes for each field.
    std::size_t sets = lines + size / 10;
    FUZZ_CHECK(printed.size() <= sets * 16 * 300);

    std::vector<std::string> files = entries(outDir);
    FUZZ_CHECK(files.size() <= sets);
    for (const std::string& name : files) {
        FUZZ_CHECK(name[0] != '.');  // no temporary file left behind
        FUZZ_CHECK(endsWithSat(name) && name.size() <= 12);
        std::string content = fuzzsupport::readFile(outDir + "/" + name);
        if (name == oldName && content.compare(0, 22, "SATELLITE:        OLD") == 0 &&
            content.find("X: 1") != std::string::npos) {
            continue;  // the older file, not replaced
        }
        // Whole lines ending in CR LF, at most 15 of them (with BSTAR).
        FUZZ_CHECK(content.size() >= 2 && content.compare(content.size() - 2, 2, "\r\n") == 0);
        std::size_t count = 0;
        for (std::size_t at = 0; (at = content.find("\r\n", at)) != std::string::npos; at += 2)
            ++count;
        FUZZ_CHECK(count >= 10 && count <= 15);
        tracker::ElementSet set;
        FUZZ_CHECK(tracker::loadDataSetFile(outDir + "/" + name, 1, set) !=
                   tracker::DataSetResult::NotOpened);
    }
    return 0;
}
