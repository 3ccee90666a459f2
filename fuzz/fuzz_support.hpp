// Small helpers the fuzz targets share: a private scratch directory, input
// bytes as a file, console output caught in memory.
#pragma once

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// Removes everything inside `dir`.
inline void clearDir(const std::string& dir) {
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            std::string path = dir + "/" + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                clearDir(path);
                ::rmdir(path.c_str());
            } else {
                ::unlink(path.c_str());
            }
        }
        ::closedir(d);
    }
}

// A directory of its own for this process, emptied and removed at exit, so
// that runs in parallel and runs one after another leave nothing behind.
// Never destroyed: the exit handler needs it after static objects are gone.
inline const std::string& scratchDir() {
    static const std::string& dir = *[] {
        const char* base = std::getenv("TMPDIR");
        auto* pattern =
            new std::string(std::string(base && *base ? base : "/tmp") + "/zelkora-fuzz-XXXXXX");
        if (::mkdtemp(pattern->data()) == nullptr)
            std::abort();
        return pattern;
    }();
    static const bool registered = [] {
        std::atexit([] {
            clearDir(scratchDir());
            ::rmdir(scratchDir().c_str());
        });
        return true;
    }();
    (void)registered;
    return dir;
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    if (std::fclose(f) != 0)
        std::abort();
}

inline std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// A memory file for console output; rewound and emptied by take().
class Capture {
  public:
    Capture() : fd_(::memfd_create("zelkora-fuzz-out", MFD_CLOEXEC)) {
        if (fd_ < 0)
            std::abort();
    }
    ~Capture() { ::close(fd_); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    int fd() const { return fd_; }
    std::string take() {
        std::string bytes;
        char buffer[4096];
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            std::abort();
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
            std::abort();
        return bytes;
    }

  private:
    int fd_;
};

// True when a printed number came out as nan, inf or in exponent notation.
inline bool printsNonNumber(const std::string& text) {
    for (const char* bad : {"nan", "NAN", "inf", "INF", "e+", "e-"}) {
        if (text.find(bad) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace fuzzsupport

// Aborts, naming the broken invariant, so that a crash report says what failed.
#define FUZZ_CHECK(condition)                                                           \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, \
                         #condition);                                                   \
            std::abort();                                                               \
        }                                                                               \
    } while (0)
