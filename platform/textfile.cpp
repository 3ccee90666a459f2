#include "platform/textfile.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/fdio.hpp"
#include "platform/names.hpp"
#include "platform/syscall.hpp"

namespace platform {

namespace {

FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Directory;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

struct OpenedFile {
    int fd = -1;       // -1: not opened
    std::string path;  // the name on disk
    std::size_t size = 0;
    FileKind kind = FileKind::Missing;
};

// Finds `path` without regard to letter case and opens it for reading when
// it is of a kind `accept` takes. The open itself never waits: a named pipe
// opened for reading waits for a writer unless O_NONBLOCK is given, so it is
// given and taken back once fstat has said what was opened.
OpenedFile openForReading(const std::string& path, Accept accept) {
    OpenedFile file;
    auto found = findExisting(path);
    if (!found)
        return file;
    file.path = *found;
    int fd = openDescriptor(*found, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.kind = fileKindAt(*found);  // a link into nothing, or no read right
        return file;
    }
    struct stat st;
    if (!descriptorStatus(fd, st)) {
        closeDescriptor(fd);
        file.kind = FileKind::Other;
        return file;
    }
    file.kind = kindOfMode(st.st_mode);
    bool wanted = file.kind == FileKind::Regular ||
                  (accept == Accept::AnyKind && file.kind != FileKind::Directory);
    if (!wanted || !waitingAgain(fd)) {
        closeDescriptor(fd);
        return file;
    }
    file.fd = fd;
    file.size = static_cast<std::size_t>(st.st_size);
    return file;
}

}  // namespace

FileKind fileKindAt(const std::string& path) {
    struct stat st;
    if (statusOf(path, st))
        return kindOfMode(st.st_mode);
    if (linkStatusOf(path, st))
        return S_ISLNK(st.st_mode) ? FileKind::DanglingLink : FileKind::Other;
    return FileKind::Missing;
}

TextReader::~TextReader() {
    close();
}

bool TextReader::open(const std::string& path, Accept accept) {
    close();
    OpenedFile file = openForReading(path, accept);
    kind_ = file.kind;
    pos_ = len_ = 0;
    budget_ = static_cast<std::size_t>(-1);
    ended_ = error_ = limited_ = false;
    if (file.fd < 0)
        return false;
    fd_ = file.fd;
    path_ = std::move(file.path);
    return true;
}

void TextReader::close() {
    if (fd_ >= 0)
        closeDescriptor(fd_);
    fd_ = -1;
}

bool TextReader::fill() {
    if (ended_ || fd_ < 0)
        return false;
    if (budget_ == 0) {
        // At the limit: one byte more tells a file that ends here from one
        // that goes on (a Ctrl-Z there would have ended the data anyway).
        char probe = 0;
        IoResult got = readSome(fd_, &probe, 1);
        limited_ = got.count > 0 && probe != 26;
        error_ = got.failed;
        ended_ = true;
        return false;
    }
    IoResult got = readSome(fd_, buffer_.data(), std::min(buffer_.size(), budget_));
    if (got.count > 0) {
        budget_ -= got.count;
        pos_ = 0;
        len_ = got.count;
        return true;
    }
    error_ = got.failed;
    ended_ = true;
    return false;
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
    bool lineEnded = false;
    return takeTextLine([this] { return peek(); }, [this] { ++pos_; }, lineEnded, &cut_);
}

std::optional<std::string> readFileBytes(const std::string& path, std::size_t limit) {
    OpenedFile opened = openForReading(path, Accept::RegularOnly);
    if (opened.fd < 0)
        return std::nullopt;
    // In pieces: the size fstat gave may be wrong (a file that grows while it
    // is read, a file system that reports 0), and so the string never holds
    // more than one piece beyond what was read. Room for one piece more than
    // the size lets the last, short read end without moving the bytes.
    constexpr std::size_t piece = 65536;
    std::string bytes;
    if (opened.size > 0)
        bytes.reserve(std::min(limit, opened.size + piece));
    bool ok = true;
    while (bytes.size() < limit) {
        std::size_t want = std::min(piece, limit - bytes.size());
        std::size_t before = bytes.size();
        bytes.resize(before + want);
        IoResult got = readAll(opened.fd, bytes.data() + before, want);
        bytes.resize(before + got.count);
        if (got.failed)
            ok = false;
        if (got.failed || got.count < want)
            break;
    }
    closeDescriptor(opened.fd);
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
    if (committed_ || target_.empty() || !replaceable(target_))
        return false;
    auto temp = beginReplace(target_);
    if (!temp)
        return false;
    bool ok = !writeAll(temp->fd, content_.data(), content_.size()).failed;
    if (!closeDescriptor(temp->fd))
        ok = false;
    if (!ok || !finishReplace(temp->path, target_)) {
        int why = errno;  // the caller may say why it failed
        removeName(temp->path);
        errno = why;
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace platform
