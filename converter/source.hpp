// The converter's source, read once from the start to the end: a saved
// bulletin, or whatever a pipe, a FIFO or /dev/stdin delivers, so that a
// download can be piped straight in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace converter {

// Reads the source as DOS text, line by line: a line ends at CR (an LF right
// behind it is skipped), at a lone LF or at the end; only its first 255
// characters are kept; byte 26 (Ctrl-Z) ends the data; a read error ends the
// reading. Its first bytes can be looked at, raw, before any line is read.
class SourceReader {
  public:
    SourceReader() = default;
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Opens `name` as given when it opens that way; only a name that does not
    // is looked for without regard to letter case. A directory is no source.
    bool open(const std::string& name);

    // The raw bytes not yet read as lines, at most `limit` of them (fewer
    // only at the end of the input or on a read error). Valid until the next call.
    std::string_view look(std::size_t limit);
    // The next line without its line end; empty optional at the end of the data.
    std::optional<std::string> readLine();
    // True when the reading ended on a read error rather than at the end of the data.
    bool hadError() const { return error_; }
    // When a Ctrl-Z ended the data and more than blanks and line ends follow
    // it: the number of the line it stands in (counted from 1); 0 otherwise.
    std::size_t cutAtCtrlZLine() const { return ctrlZLine_; }
    void close();

  private:
    bool readMore();  // appends one read to the buffer; false at the end or on an error
    int peek();       // the next byte of the data, or -1 at its end
    void noteWhatFollowsCtrlZ();

    int fd_ = -1;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool inputEnded_ = false;  // nothing more comes from the descriptor
    bool dataEnded_ = false;   // the end of the data, or the Ctrl-Z
    bool error_ = false;
    std::size_t lineEnds_ = 0;
    std::size_t ctrlZLine_ = 0;
};

}  // namespace converter
