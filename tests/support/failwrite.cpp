// Preloaded into a program under test to make one write to a regular file fail.
//   ZELKORA_FAIL_WRITE_AT=k          the k-th write(2) to a regular file fails with ENOSPC
//   ZELKORA_WRITE_COUNT_FILE=path    the number of such writes so far is kept in path
//   ZELKORA_FAIL_CALLS=write,close,rename
//                                    which calls count as writes (default: write only):
//                                    close(2) of a regular file written through, which
//                                    then still closes but reports EIO as a deferred write
//                                    error would, and rename(2), which then renames nothing
//   ZELKORA_SIGNAL_AT_WRITE=sig      the k-th write raises the signal number sig instead
//                                    (and, should the program live on, fails as above)
// Writes to terminals, pipes and /dev/null are neither counted nor failed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);
using CloseFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);

WriteFn realWrite() {
    static WriteFn fn = reinterpret_cast<WriteFn>(::dlsym(RTLD_NEXT, "write"));
    return fn;
}
CloseFn realClose() {
    static CloseFn fn = reinterpret_cast<CloseFn>(::dlsym(RTLD_NEXT, "close"));
    return fn;
}
RenameFn realRename() {
    static RenameFn fn = reinterpret_cast<RenameFn>(::dlsym(RTLD_NEXT, "rename"));
    return fn;
}

bool counts(const char* call) {
    const char* calls = std::getenv("ZELKORA_FAIL_CALLS");
    if (calls == nullptr)
        return std::strcmp(call, "write") == 0;
    std::size_t n = std::strlen(call);
    for (const char* p = calls; (p = std::strstr(p, call)) != nullptr; p += n) {
        bool starts = p == calls || p[-1] == ',';
        bool ends = p[n] == '\0' || p[n] == ',';
        if (starts && ends)
            return true;
    }
    return false;
}

std::atomic<long> writeCount{0};

long failAt() {
    static long value = [] {
        const char* text = std::getenv("ZELKORA_FAIL_WRITE_AT");
        return text ? std::atol(text) : 0L;
    }();
    return value;
}

bool isRegularFile(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Descriptors written through since they were opened: only their close can
// lose data (the kit opens files it only reads for writing as well).
constexpr int trackedDescriptors = 1024;
std::atomic<bool> writtenThrough[trackedDescriptors];

void markWritten(int fd, bool written) {
    if (fd >= 0 && fd < trackedDescriptors)
        writtenThrough[fd] = written;
}
bool wasWritten(int fd) {
    return fd >= 0 && fd < trackedDescriptors && writtenThrough[fd];
}

// Stored after every counted write: a program may end by _exit, which runs no destructor.
void storeCount(long count) {
    static const char* path = std::getenv("ZELKORA_WRITE_COUNT_FILE");
    if (path == nullptr)
        return;
    int saved = errno;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char text[32];
        int n = std::snprintf(text, sizeof text, "%ld\n", count);
        realWrite()(fd, text, static_cast<size_t>(n));
        realClose()(fd);
    }
    errno = saved;
}

// True when this counted call is the one to fail.
bool countAndFail() {
    long n = ++writeCount;
    storeCount(n);
    return n == failAt();
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    if (!isRegularFile(fd))
        return realWrite()(fd, buffer, count);
    if (counts("write") && countAndFail()) {
        if (const char* sig = std::getenv("ZELKORA_SIGNAL_AT_WRITE"))
            std::raise(std::atoi(sig));
        errno = ENOSPC;
        return -1;
    }
    ssize_t done = realWrite()(fd, buffer, count);
    if (done > 0)
        markWritten(fd, true);
    return done;
}

extern "C" int close(int fd) {
    bool written = wasWritten(fd);
    markWritten(fd, false);
    if (counts("close") && written && isRegularFile(fd) && countAndFail()) {
        realClose()(fd);
        errno = EIO;
        return -1;
    }
    return realClose()(fd);
}

extern "C" int rename(const char* from, const char* to) {
    struct stat st;
    if (counts("rename") && ::lstat(from, &st) == 0 && S_ISREG(st.st_mode) && countAndFail()) {
        errno = EIO;
        return -1;
    }
    return realRename()(from, to);
}
