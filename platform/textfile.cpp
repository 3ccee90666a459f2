#include "platform/textfile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/names.hpp"

namespace platform {

TextReader::~TextReader() {
    close();
}

bool TextReader::open(const std::string& path) {
    close();
    auto found = findExisting(path);
    if (!found)
        return false;
    int fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = *found;
    pos_ = len_ = 0;
    ended_ = error_ = false;
    return true;
}

void TextReader::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TextReader::fill() {
    if (ended_ || fd_ < 0)
        return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error_ = true;
        ended_ = true;
        return false;
    }
}

int TextReader::peek() {
    if (pos_ >= len_ && !fill())
        return -1;
    auto byte = static_cast<unsigned char>(buffer_[pos_]);
    if (byte == 26) {  // Ctrl-Z: nothing after it counts
        ended_ = true;
        pos_ = len_ = 0;
        return -1;
    }
    return byte;
}

bool TextReader::atEnd() {
    return peek() < 0;
}

std::optional<std::string> TextReader::readLine() {
    if (peek() < 0)
        return std::nullopt;
    std::string line;
    for (;;) {
        int c = peek();
        if (c < 0)
            break;
        ++pos_;
        if (c == '\r') {
            if (peek() == '\n')
                ++pos_;
            break;
        }
        if (c == '\n')
            break;
        if (line.size() < maxLineLength)
            line.push_back(static_cast<char>(c));
    }
    return line;
}

std::optional<std::string> readFileBytes(const std::string& path, std::size_t limit) {
    auto found = findExisting(path);
    if (!found)
        return std::nullopt;
    int fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    if (st.st_size > 0)
        bytes.reserve(std::min(limit, static_cast<std::size_t>(st.st_size)));
    char chunk[65536];
    bool ok = true;
    while (bytes.size() < limit) {
        std::size_t want = std::min(sizeof chunk, limit - bytes.size());
        ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return bytes;
}

FileReplacer::FileReplacer(const std::string& path) {
    if (auto resolved = resolveForWriting(path))
        target_ = *resolved;
}

void FileReplacer::writeLine(std::string_view line) {
    content_.append(line);
    content_.append("\r\n");
}

void FileReplacer::write(std::string_view bytes) {
    content_.append(bytes);
}

bool FileReplacer::commit() {
    if (committed_ || target_.empty())
        return false;
    struct stat st;
    bool targetExists = ::stat(target_.c_str(), &st) == 0;
    if (targetExists && !S_ISREG(st.st_mode))
        return false;  // never replace a directory
    // A file its owner has made read-only is not replaced, though renaming
    // over it would succeed (and root could write it anyway).
    if (targetExists && (st.st_mode & S_IWUSR) == 0)
        return false;

    auto slash = target_.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string temp = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;

    // The new file gets the old one's permissions, or those of a plain new file.
    mode_t mode;
    if (targetExists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    const char* data = content_.data();
    std::size_t left = content_.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp.c_str(), target_.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace platform
