// DOS text files on Linux.
//
// Reading: a line ends at CR (an LF right behind it is skipped), at a lone LF
// or at the end of the file; only its first 255 characters are kept; byte 26
// (Ctrl-Z) ends the data; a read error ends the reading.
// Writing: lines end with CR LF, and a file is replaced only as a whole.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t maxLineLength = 255;

// The line rule above over any reader's bytes: `peek()` gives the next byte
// of the data (-1 at its end), `skip()` moves past it. Returns the line
// without its end, cut to maxLineLength characters, or nothing when the data
// had ended; `lineEnded` says whether a line end (not the end of the data)
// closed it; `cut`, when given, whether characters beyond the limit were
// dropped.
template <class Peek, class Skip>
std::optional<std::string> takeTextLine(Peek&& peek, Skip&& skip, bool& lineEnded,
                                        bool* cut = nullptr) {
    lineEnded = false;
    if (cut)
        *cut = false;
    if (peek() < 0)
        return std::nullopt;
    std::string line;
    for (;;) {
        const int c = peek();
        if (c < 0)
            break;
        skip();
        if (c == '\r' || c == '\n') {
            lineEnded = true;
            if (c == '\r' && peek() == '\n')
                skip();
            break;
        }
        if (line.size() < maxLineLength)
            line.push_back(static_cast<char>(c));
        else if (cut)
            *cut = true;
    }
    return line;
}

// What a name stands for, as far as reading it goes.
enum class FileKind {
    Missing,  // nothing of that name
    Regular,  // a regular file, or a link to one
    Directory,
    Fifo,    // a named pipe
    Device,  // a character or block device
    Socket,
    DanglingLink,  // a symbolic link that leads nowhere (or round in a loop)
    Other,
};

// The kind of what `path` names, exactly as given (no letter-case search),
// links followed. Never opens anything, so it never blocks.
FileKind fileKindAt(const std::string& path);

// Which files a reader takes. A directory is never a text file.
enum class Accept {
    RegularOnly,  // regular files (or links to them): data and settings files
    AnyKind,      // also pipes and devices, read as they come (a download piped in)
};

class TextReader {
  public:
    TextReader() = default;
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Opens `path`, found without regard to letter case, for the kinds that
    // `accept` names. Opening never waits: a named pipe without a writer
    // opens at once (and, when accepted, reads as empty).
    bool open(const std::string& path, Accept accept = Accept::RegularOnly);
    bool isOpen() const { return fd_ >= 0; }
    // The name on disk of the open file.
    const std::string& path() const { return path_; }
    // What the last open() found at the name: Missing when nothing, the
    // refused kind when it was no file of the accepted kinds, Regular for a
    // regular file that could not be opened (no read right).
    FileKind kind() const { return kind_; }

    // Reads no more than `bytes` bytes of the file from now on: the data
    // then ends there as if the file did (hitByteLimit() tells the two
    // apart), so a reader that needs a few short lines never reads through
    // a huge file, nor through one endless line of it.
    void limitBytes(std::size_t bytes) { budget_ = bytes; }
    // True when the data ended at the limit, with more of the file behind it.
    bool hitByteLimit() const { return limited_; }

    // True when no further line can be read: end of file, Ctrl-Z or a read error.
    bool atEnd();
    // The next line without its line end; empty optional at the end of the data.
    std::optional<std::string> readLine();
    // True when the line read last was longer than maxLineLength, so that
    // readLine() gave only its beginning.
    bool lastLineCut() const { return cut_; }
    // True when the reading ended on a read error rather than at the end of the data.
    bool hadError() const { return error_; }
    void close();

  private:
    int peek();  // next byte, or -1 at the end of the data
    bool fill();

    int fd_ = -1;
    std::string path_;
    FileKind kind_ = FileKind::Missing;
    std::array<char, 65536> buffer_{};
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t budget_ = static_cast<std::size_t>(-1);  // bytes still to be read
    bool ended_ = false;
    bool error_ = false;
    bool limited_ = false;
    bool cut_ = false;
};

// The first `limit` bytes of a regular file, found without regard to letter
// case, as they stand (no line or Ctrl-Z rules): for formats that are no DOS
// text, such as XML or JSON. Empty optional when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::string& path,
                                         std::size_t limit = static_cast<std::size_t>(-1));

// Writes a file as a whole: the content collects in memory and goes to a
// temporary file in the target's directory; only when every write, the flush
// and the close succeeded is it renamed over the target. So a failure leaves
// an existing file exactly as it was, and nothing else behind. A target whose
// owner write bit is off is read-only and never replaced.
class FileReplacer {
  public:
    // `path` is resolved as by resolveForWriting: an existing file of that
    // name in any letter case is the one replaced.
    explicit FileReplacer(const std::string& path);
    // For a caller that has already looked the name up (say, in a listing of
    // the directory it keeps): `path` is used exactly as given.
    struct AsGiven {};
    static constexpr AsGiven asGiven{};
    FileReplacer(const std::string& path, AsGiven) : target_(path) {}
    ~FileReplacer() = default;
    FileReplacer(const FileReplacer&) = delete;
    FileReplacer& operator=(const FileReplacer&) = delete;

    // Appends the line and CR LF.
    void writeLine(std::string_view line);
    void write(std::string_view bytes);
    // Writes and renames. False when the directory is missing, the target is
    // read-only or any step failed; the target is then untouched and no
    // temporary file remains.
    bool commit();
    // The file that commit() writes (the resolved target), empty if none.
    const std::string& targetPath() const { return target_; }

  private:
    std::string target_;
    std::string content_;
    bool committed_ = false;
};

}  // namespace platform
