// Preloaded into a program under test to make one write to a regular file fail.
//   ZELKORA_FAIL_WRITE_AT=k          the k-th write(2) to a regular file fails with ENOSPC
//   ZELKORA_WRITE_COUNT_FILE=path    the number of such writes so far is kept in path
// Writes to terminals, pipes and /dev/null are neither counted nor failed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

WriteFn realWrite() {
    static WriteFn fn = reinterpret_cast<WriteFn>(::dlsym(RTLD_NEXT, "write"));
    return fn;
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

// Stored after every counted write: a program may end by _exit, which runs no destructor.
void storeCount(long count) {
    static const char* path = std::getenv("ZELKORA_WRITE_COUNT_FILE");
    if (path == nullptr) return;
    int saved = errno;
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        char text[32];
        int n = std::snprintf(text, sizeof text, "%ld\n", count);
        realWrite()(fd, text, static_cast<size_t>(n));
        ::close(fd);
    }
    errno = saved;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    if (isRegularFile(fd)) {
        long n = ++writeCount;
        storeCount(n);
        if (n == failAt()) {
            errno = ENOSPC;
            return -1;
        }
    }
    return realWrite()(fd, buffer, count);
}
