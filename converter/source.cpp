#include "converter/source.hpp"

#include <cerrno>

#include "platform/fdio.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace converter {

namespace {

constexpr std::size_t piece = 65536;
constexpr char ctrlZ = 26;

bool isBlankOrLineEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ctrlZ;
}

}  // namespace

SourceReader::~SourceReader() {
    close();
}

bool SourceReader::open(const std::string& name) {
    close();
    int fd = platform::openForReading(name);
    if (fd < 0 && errno != EISDIR) {
        auto found = platform::findExisting(name);
        if (found && *found != name)
            fd = platform::openForReading(*found);
    }
    if (fd < 0)
        return false;
    fd_ = fd;
    buffer_.clear();
    pos_ = lineEnds_ = ctrlZLine_ = 0;
    inputEnded_ = dataEnded_ = error_ = false;
    return true;
}

void SourceReader::close() {
    if (fd_ >= 0)
        platform::closeDescriptor(fd_);
    fd_ = -1;
}

bool SourceReader::readMore() {
    if (inputEnded_ || fd_ < 0)
        return false;
    // What has been read as lines goes, once it is the larger part.
    if (pos_ > piece && pos_ * 2 > buffer_.size()) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    std::size_t before = buffer_.size();
    buffer_.resize(before + piece);
    platform::IoResult got = platform::readSome(fd_, buffer_.data() + before, piece);
    buffer_.resize(before + got.count);
    if (got.count > 0)
        return true;
    inputEnded_ = true;
    error_ = got.failed;
    return false;
}

std::string_view SourceReader::look(std::size_t limit) {
    while (buffer_.size() - pos_ < limit && readMore()) {
    }
    return std::string_view(buffer_).substr(pos_, limit);
}

int SourceReader::peek() {
    if (dataEnded_)
        return -1;
    if (pos_ >= buffer_.size() && !readMore()) {
        dataEnded_ = true;
        return -1;
    }
    char c = buffer_[pos_];
    if (c == ctrlZ) {  // nothing after it counts
        dataEnded_ = true;
        noteWhatFollowsCtrlZ();
        return -1;
    }
    return static_cast<unsigned char>(c);
}

void SourceReader::noteWhatFollowsCtrlZ() {
    // Only as far as the first byte that is data: a file may end in a
    // Ctrl-Z and a line end, which loses nothing. The bytes looked at are
    // not kept, and a read error among them is none of the data's.
    const bool errorBefore = error_;
    std::size_t at = pos_ + 1;
    for (;;) {
        for (; at < buffer_.size(); ++at) {
            if (!isBlankOrLineEnd(buffer_[at])) {
                ctrlZLine_ = lineEnds_ + 1;
                return;
            }
        }
        buffer_.resize(pos_ + 1);
        if (!readMore()) {
            error_ = errorBefore;
            return;
        }
        at = pos_ + 1;
    }
}

std::optional<std::string> SourceReader::readLine() {
    bool lineEnded = false;
    auto line = platform::takeTextLine([this] { return peek(); }, [this] { ++pos_; }, lineEnded);
    if (lineEnded)
        ++lineEnds_;
    return line;
}

}  // namespace converter
