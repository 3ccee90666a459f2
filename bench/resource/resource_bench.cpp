// pakker's commands on large resource files. Each command must grow linearly
// with the number of resources: compare the two sizes of each benchmark
// (ten times the resources should take about ten times as long).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "resource/tool.hpp"

namespace {

// A resource file of `count` FONT resources numbered 0, 1, 2, ... with 16 data bytes each.
void writeResourceFile(const std::string& path, const std::string& description,
                       std::uint32_t count) {
    // The header is 75 bytes and each record adds 4 + 4 + 2 + 16 = 26, so 60000 resources make a
    // file of 1560075 bytes.
    std::string bytes = "PAKKRSRC" + description;
    // Zero padding up to 73 bytes leaves 65 for the description. A longer one is cut here, which
    // keeps the count at offset 73.
    bytes.resize(73, '\0');
    // Two bytes, low byte first: 60000 is 0xEA60 and is stored as 60 EA. A count above 65535 would
    // lose its upper bits.
    bytes.push_back(static_cast<char>(count & 0xFF));
    bytes.push_back(static_cast<char>(count >> 8));
    for (std::uint32_t n = 0; n < count; ++n) {
        bytes += "FONT";
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        bytes.push_back(16);
        bytes.push_back(0);
        bytes += std::string(16, static_cast<char>('a' + n % 26));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every benchmark works in one scratch directory, with the output thrown away.
struct Scratch {
    Scratch() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer. The chdir matters
        // because the benchmarks name their files without a directory.
        std::string pattern = "/tmp/zelkora-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0)
            std::abort();
        path = pattern;
    }
    ~Scratch() {
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    ::unlink((path + "/" + name).c_str());
            }
            ::closedir(d);
        }
        if (::chdir("/") == 0)
            ::rmdir(path.c_str());
    }
    std::string path;
};

int run(const std::vector<std::string>& args) {
    // Both statics are set up by the first call and kept until the program exits. That is why each
    // benchmark calls run({}) before it writes a file: without it, the first one would write into
    // the directory the program was started from.
    static Scratch scratch;
    static int devNull = ::open("/dev/null", O_WRONLY);
    platform::ConsoleOut out(devNull, platform::ConsoleEncoding::Cp437);
    return resource::runTool(args, out);
}

void addColliding(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    run({});  // enters the scratch directory
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilt while the clock is paused, so each iteration starts from the same two files and
        // only the command is timed.
        writeResourceFile("FONTS.RES", "target", n);
        writeResourceFile("OTHER.RES", "source", n);  // every number is taken in FONTS.RES
        state.ResumeTiming();
        run({"fonts", "/A", "/Fother"});
    }
    // Gives a rate in resources per second, which stays about level between the two sizes when the
    // growth is linear.
    state.SetItemsProcessed(state.iterations() * n);
}

void list(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    run({});
    writeResourceFile("LIST.RES", "list", n);
    for (auto _ : state) run({"list", "/L"});
    state.SetItemsProcessed(state.iterations() * n);
}

void extractAll(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    run({});
    writeResourceFile("EXTR.RES", "extract", n);
    for (auto _ : state) run({"extr", "/E", "/Fout"});
    state.SetItemsProcessed(state.iterations() * n);
}

void deleteMiddle(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    run({});
    // For 6000 resources this is /N3000, with 3000 resources in front of it and 2999 behind. The
    // loop rewrites the file each time because a deleted number could not be deleted again.
    std::string number = "/N" + std::to_string(n / 2);
    for (auto _ : state) {
        state.PauseTiming();
        writeResourceFile("DEL.RES", "delete", n);
        state.ResumeTiming();
        if (run({"del", "/D", "/TFONT", number}) != 0)
            state.SkipWithError("delete failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(addColliding)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(list)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(extractAll)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(deleteMiddle)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
