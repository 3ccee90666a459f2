#include "tracker/station/frequencies.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "common/dataset.hpp"
#include "common/diagnostics.hpp"
#include "common/satname.hpp"
#include "platform/cp437.hpp"
#include "platform/fdio.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace tracker {

namespace {

using namespace platform::literals;

constexpr std::array<std::pair<RadioMode, std::string_view>, 8> modeNames = {{
    {RadioMode::FM, "FM"},
    {RadioMode::USB, "USB"},
    {RadioMode::LSB, "LSB"},
    {RadioMode::CW, "CW"},
    {RadioMode::AM, "AM"},
    {RadioMode::PKTFM, "PKTFM"},
    {RadioMode::PKTUSB, "PKTUSB"},
    {RadioMode::PKTLSB, "PKTLSB"},
}};

// Hz per MHz, and the decimals a frequency in MHz may carry (1 Hz)
constexpr std::int64_t hzPerMhz = 1000000;
constexpr std::size_t maxDecimals = 6;
// Whole MHz digits: up to 999999 MHz, beyond anything a radio tunes
constexpr std::size_t maxWholeDigits = 6;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// "145.9500" as whole Hz: digits, then a point and one to six digits, or none.
std::optional<std::int64_t> megahertzToHz(std::string_view text) {
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || whole.size() > maxWholeDigits || decimals.size() > maxDecimals ||
        (point != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    std::int64_t hz = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        hz = hz * 10 + (c - '0');
    }
    std::int64_t fraction = 0;
    for (std::size_t i = 0; i < maxDecimals; ++i) {
        char c = i < decimals.size() ? decimals[i] : '0';
        if (c < '0' || c > '9')
            return std::nullopt;
        fraction = fraction * 10 + (c - '0');
    }
    return hz * hzPerMhz + fraction;
}

// A name written in UTF-8 as CP437, the stored names' code; a text that is no
// UTF-8, or holds a character CP437 lacks, is taken as CP437 already.
std::string nameAsCp437(std::string_view text) {
    std::string out;
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        std::size_t extra = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 0;
        if (extra == 0 || i + extra >= text.size())
            return std::string(text);
        char32_t cp = byte & (extra == 1 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::string(text);
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < (extra == 1 ? 0x80u : 0x800u))
            return std::string(text);  // an overlong form is no UTF-8
        bool found = false;
        for (std::size_t k = 0; k < platform::cp437HighHalf.size(); ++k) {
            if (platform::cp437HighHalf[k] == cp) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found)
            return std::string(text);
        multiByte = true;
        i += 1 + extra;
    }
    return multiByte ? out : std::string(text);
}

enum Key {
    Satellit,
    Downlink,
    Uplink,
    Modus,
    Invers,
    DownlinkVersatz,
    UplinkVersatz,
    Doppler,
    KeyCount
};
constexpr std::array<std::string_view, KeyCount> keyNames = {
    "SATELLIT", "DOWNLINK",         "UPLINK",         "MODUS",
    "INVERS",   "DOWNLINK-VERSATZ", "UPLINK-VERSATZ", "DOPPLER"};

constexpr std::array<std::pair<DopplerSide, std::string_view>, 4> dopplerNames = {{
    {DopplerSide::Both, "BEIDE"},
    {DopplerSide::Uplink, "UPLINK"},
    {DopplerSide::Downlink, "DOWNLINK"},
    {DopplerSide::Off, "AUS"},
}};

// The key of an entry's name, or KeyCount for none.
int keyOf(std::string_view name) {
    for (int k = 0; k < KeyCount; ++k) {
        if (platform::equalsIgnoringCase(name, keyNames[static_cast<std::size_t>(k)]))
            return k;
    }
    return KeyCount;
}

// What a line is to the reader, and where its parts stand in it: the reader
// and the writer of the offsets see the same blocks.
struct LineParts {
    enum Kind { Blank, CommentOnly, Entry } kind = Blank;
    std::string_view content;                    // the line before its comment
    std::size_t colon = std::string_view::npos;  // in the line; npos: no colon
    std::string_view name;                       // before the colon, blanks trimmed
    std::size_t valueBegin = 0;                  // the value in the line, blanks trimmed
    std::size_t valueEnd = 0;
};

LineParts splitLine(std::string_view text) {
    LineParts parts;
    if (common::withoutOuterBlanks(text).empty())
        return parts;  // an empty line (or one of blanks) ends a block
    parts.content = text.substr(0, text.find(';'));
    if (common::withoutOuterBlanks(parts.content).empty()) {
        parts.kind = LineParts::CommentOnly;
        return parts;
    }
    parts.kind = LineParts::Entry;
    parts.colon = parts.content.find(':');
    if (parts.colon == std::string_view::npos)
        return parts;
    parts.name = common::withoutOuterBlanks(parts.content.substr(0, parts.colon));
    std::size_t begin = parts.colon + 1;
    std::size_t end = parts.content.size();
    while (begin < end && isBlank(parts.content[begin])) ++begin;
    while (end > begin && isBlank(parts.content[end - 1])) --end;
    parts.valueBegin = begin;
    parts.valueEnd = end;
    return parts;
}

std::string_view valueOf(std::string_view text, const LineParts& parts) {
    return text.substr(parts.valueBegin, parts.valueEnd - parts.valueBegin);
}

// An offset as written: an optional sign and decimal digits, whole Hz. Beyond
// maxOffsetHz the value stops growing, so that no count of digits overflows.
std::optional<std::int64_t> offsetHz(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t hz = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (hz <= maxOffsetHz)
            hz = hz * 10 + (c - '0');
    }
    return negative ? -hz : hz;
}

// An offset as the writer puts it down: "+350", "-120", "0".
std::string offsetText(std::int64_t hz) {
    return (hz > 0 ? "+" : "") + std::to_string(hz);
}

// The block being read.
struct OpenBlock {
    bool open = false;
    bool bad = false;
    std::array<bool, KeyCount> seen{};
    SatelliteFrequencies block;
};

class Reader {
  public:
    Reader(const std::string& path, const Diagnostics& warn) : path_(path), warn_(warn) {}

    void line(std::string_view text, int number) {
        const LineParts parts = splitLine(text);
        if (parts.kind == LineParts::Blank) {
            endBlock();
            return;
        }
        if (parts.kind == LineParts::CommentOnly)
            return;
        if (!current_.open) {
            current_ = OpenBlock{};
            current_.open = true;
            current_.block.lineNumber = number;
        }
        if (auto reason = readEntry(text, parts))
            fail(number, *reason);
    }

    void endBlock() {
        if (!current_.open)
            return;
        OpenBlock done = std::move(current_);
        current_ = OpenBlock{};
        if (done.bad)
            return;
        if (!done.seen[Satellit]) {
            fail(done.block.lineNumber, "Block ohne SATELLIT", false);
            return;
        }
        if (!done.block.downlinkHz && !done.block.uplinkHz) {
            fail(done.block.lineNumber,
                 "Block " + common::quotedShort(done.block.satelliteName) +
                     " ohne DOWNLINK und UPLINK",
                 false);
            return;
        }
        blocks_.push_back(std::move(done.block));
    }

    void fail(int number, const std::string& reason, bool inBlock = true) {
        if (inBlock)
            current_.bad = true;
        if (warn_)
            warn_(printable(path_) + " Zeile " + std::to_string(number) + ": " + reason +
                  std::string("; Block übergangen."_cp437));
    }

    std::vector<SatelliteFrequencies> take() { return std::move(blocks_); }

  private:
    // Why the entry cannot be read, or nothing when it was taken.
    std::optional<std::string> readEntry(std::string_view text, const LineParts& parts) {
        if (parts.colon == std::string_view::npos)
            return "keine Angabe der Form NAME: Wert: " +
                   common::quotedShort(common::withoutOuterBlanks(parts.content));
        const int key = keyOf(parts.name);
        if (key == KeyCount)
            return "unbekannte Angabe " + common::quotedShort(parts.name) +
                   " (bekannt: SATELLIT, DOWNLINK, UPLINK, MODUS, INVERS, DOWNLINK-VERSATZ, "
                   "UPLINK-VERSATZ, DOPPLER)";
        const std::string keyName(keyNames[static_cast<std::size_t>(key)]);
        if (current_.seen[static_cast<std::size_t>(key)])
            return keyName + " steht zweimal im Block";
        current_.seen[static_cast<std::size_t>(key)] = true;

        // Everything behind the colon, blanks trimmed: the data set rule of
        // dropping the one character behind the colon would read "UPLINK:145"
        // as 45 MHz.
        const std::string_view value = valueOf(text, parts);
        SatelliteFrequencies& block = current_.block;
        switch (key) {
            case Satellit:
                if (value.empty())
                    return std::string("SATELLIT ohne Namen");
                block.satelliteName = nameAsCp437(value);
                return std::nullopt;
            case Downlink:
            case Uplink: {
                std::optional<std::int64_t> hz = megahertzToHz(value);
                if (!hz)
                    return keyName + " ist keine Frequenz in MHz (mit Punkt, bis zu sechs " +
                           "Nachkommastellen): " + common::quotedShort(value);
                if (*hz <= 0)
                    return keyName + std::string(" muß über 0 MHz liegen"_cp437);
                (key == Downlink ? block.downlinkHz : block.uplinkHz) = *hz;
                return std::nullopt;
            }
            case Modus:
                for (const auto& [mode, modeName] : modeNames) {
                    if (platform::equalsIgnoringCase(value, modeName)) {
                        block.mode = mode;
                        return std::nullopt;
                    }
                }
                return "MODUS " + common::quotedShort(value) +
                       " unbekannt (bekannt: FM, USB, LSB, CW, AM, PKTFM, PKTUSB, PKTLSB)";
            case Invers:
                if (platform::equalsIgnoringCase(value, "JA") ||
                    platform::equalsIgnoringCase(value, "NEIN")) {
                    block.inverting = platform::equalsIgnoringCase(value, "JA");
                    return std::nullopt;
                }
                return "INVERS ist weder JA noch NEIN: " + common::quotedShort(value);
            case DownlinkVersatz:
            case UplinkVersatz: {
                std::optional<std::int64_t> hz = offsetHz(value);
                if (!hz)
                    return keyName + " ist keine ganze Zahl von Hz (etwa +350 oder -120): " +
                           common::quotedShort(value);
                if (*hz < -maxOffsetHz || *hz > maxOffsetHz)
                    return keyName + " liegt nicht zwischen -" + std::to_string(maxOffsetHz) +
                           " und +" + std::to_string(maxOffsetHz) +
                           " Hz: " + common::quotedShort(value);
                (key == DownlinkVersatz ? block.offsets.downlinkHz : block.offsets.uplinkHz) = *hz;
                return std::nullopt;
            }
            case Doppler:
                for (const auto& [side, sideName] : dopplerNames) {
                    if (platform::equalsIgnoringCase(value, sideName)) {
                        block.doppler = side;
                        return std::nullopt;
                    }
                }
                return "DOPPLER ist weder BEIDE, UPLINK, DOWNLINK noch AUS: " +
                       common::quotedShort(value);
        }
        return std::nullopt;
    }

    std::string path_;
    const Diagnostics& warn_;
    OpenBlock current_;
    std::vector<SatelliteFrequencies> blocks_;
};

}  // namespace

std::string_view radioModeName(RadioMode mode) {
    for (const auto& [m, name] : modeNames) {
        if (m == mode)
            return name;
    }
    return {};
}

FrequencyFile readFrequencyFile(const std::string& path, const Diagnostics& warn) {
    FrequencyFile file;
    platform::TextReader reader;
    if (!reader.open(path)) {
        file.found = platform::findExisting(path).has_value();
        if (file.found && warn)
            warn(printable(path) + std::string(" läßt sich nicht öffnen; keine Frequenzen."_cp437));
        return file;
    }
    file.found = true;
    Reader blocks(path, warn);
    int number = 0;
    while (auto line = reader.readLine()) {
        ++number;
        std::string_view text = *line;
        // A UTF-8 file may open with its byte order mark.
        if (number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        blocks.line(text, number);
    }
    if (reader.hadError()) {
        blocks.fail(number + 1, "Lesefehler");
    }
    blocks.endBlock();
    file.blocks = blocks.take();
    return file;
}

const SatelliteFrequencies* findFrequencies(const FrequencyFile& file,
                                            std::string_view storedName) {
    for (const SatelliteFrequencies& block : file.blocks) {
        if (common::satelliteNameMatches(storedName, block.satelliteName))
            return &block;
    }
    return nullptr;
}

TransponderPlan transponderPlan(const SatelliteFrequencies& block) {
    TransponderPlan plan;
    if (block.downlinkHz)
        plan.downlinkHz = static_cast<long double>(*block.downlinkHz);
    if (block.uplinkHz)
        plan.uplinkHz = static_cast<long double>(*block.uplinkHz);
    plan.inverting = block.inverting;
    return plan;
}

namespace {

// One line of the file's bytes: where it stands, and what the reader sees of it.
struct RawLine {
    std::size_t begin = 0;       // its first byte (a byte order mark included)
    std::size_t contentEnd = 0;  // behind its last byte before the line end
    std::size_t end = 0;         // behind its line end
    std::size_t textOffset = 0;  // where the reader's text begins (3 behind a byte order mark)
    std::string text;            // the reader's text: no line end, cut to its first 255 bytes
};

// A block of the file: its lines that hold entries, by index.
struct RawBlock {
    int lineNumber = 0;
    std::string name;  // what its SATELLIT gives, as the reader keeps it
    std::vector<std::size_t> entries;
};

// The lines of `bytes` by the text file rule, up to a Ctrl-Z.
std::vector<RawLine> splitIntoLines(const std::string& bytes) {
    const std::size_t dataEnd = std::min(bytes.find('\x1a'), bytes.size());
    std::vector<RawLine> lines;
    std::size_t pos = 0;
    auto peek = [&]() { return pos < dataEnd ? static_cast<unsigned char>(bytes[pos]) : -1; };
    auto skip = [&]() { ++pos; };
    for (;;) {
        RawLine line;
        line.begin = pos;
        bool ended = false;
        std::optional<std::string> text = platform::takeTextLine(peek, skip, ended);
        if (!text)
            break;
        line.end = pos;
        line.contentEnd = pos;
        if (ended)
            line.contentEnd -=
                (pos - line.begin >= 2 && bytes[pos - 1] == '\n' && bytes[pos - 2] == '\r') ? 2 : 1;
        line.text = std::move(*text);
        if (lines.empty() && line.text.substr(0, 3) == "\xEF\xBB\xBF") {
            line.text.erase(0, 3);
            line.textOffset = 3;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The blocks as the reader opens and ends them; a block's name is that of
// its first SATELLIT.
std::vector<RawBlock> blocksOf(const std::vector<RawLine>& lines) {
    std::vector<RawBlock> blocks;
    bool open = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineParts parts = splitLine(lines[i].text);
        if (parts.kind == LineParts::Blank) {
            open = false;
            continue;
        }
        if (parts.kind == LineParts::CommentOnly)
            continue;
        if (!open) {
            blocks.push_back({static_cast<int>(i + 1), {}, {}});
            open = true;
        }
        RawBlock& block = blocks.back();
        block.entries.push_back(i);
        if (parts.colon != std::string_view::npos && keyOf(parts.name) == Satellit &&
            block.name.empty())
            block.name = nameAsCp437(valueOf(lines[i].text, parts));
    }
    return blocks;
}

// The line end the file uses: its first one, or CR LF, as the kit writes.
std::string fileLineEnd(const std::string& bytes, const std::vector<RawLine>& lines) {
    for (const RawLine& line : lines) {
        if (line.end > line.contentEnd)
            return bytes.substr(line.contentEnd, line.end - line.contentEnd);
    }
    return "\r\n";
}

OffsetsWritten refused(std::string reason) {
    return {false, std::move(reason)};
}

}  // namespace

OffsetsWritten writeOffsets(const std::string& path, const SatelliteFrequencies& block,
                            const FrequencyOffsets& offsets) {
    for (std::int64_t hz : {offsets.downlinkHz, offsets.uplinkHz}) {
        if (hz < -maxOffsetHz || hz > maxOffsetHz)
            return refused("Versatz " + offsetText(hz) + " Hz liegt nicht zwischen -" +
                           std::to_string(maxOffsetHz) + " und +" + std::to_string(maxOffsetHz) +
                           " Hz");
    }
    const std::optional<std::string> old = platform::readFileBytes(path);
    if (!old)
        return refused(platform::findExisting(path)
                           ? printable(path) + std::string(" läßt sich nicht lesen"_cp437)
                           : printable(path) + " nicht gefunden");
    const std::vector<RawLine> lines = splitIntoLines(*old);
    const std::vector<RawBlock> blocks = blocksOf(lines);
    const RawBlock* target = nullptr;
    for (const RawBlock& candidate : blocks) {
        if (candidate.name == block.satelliteName &&
            (candidate.lineNumber == block.lineNumber || target == nullptr))
            target = &candidate;
        if (target != nullptr && target->lineNumber == block.lineNumber)
            break;
    }
    if (target == nullptr)
        return refused("kein Block " + common::quotedShort(block.satelliteName) + " mehr in " +
                       printable(path));

    // Each side: the line that holds its offset, if any.
    struct Side {
        Key key;
        std::int64_t hz;
        std::optional<std::size_t> line;
    };
    std::array<Side, 2> sides = {{{DownlinkVersatz, offsets.downlinkHz, std::nullopt},
                                  {UplinkVersatz, offsets.uplinkHz, std::nullopt}}};
    for (std::size_t i : target->entries) {
        const LineParts parts = splitLine(lines[i].text);
        if (parts.colon == std::string_view::npos)
            continue;
        for (Side& side : sides) {
            if (keyOf(parts.name) != side.key)
                continue;
            const std::string keyName(keyNames[side.key]);
            if (side.line)
                return refused(keyName + " steht zweimal im Block " +
                               common::quotedShort(block.satelliteName));
            if (lines[i].contentEnd - lines[i].begin > platform::maxLineLength)
                return refused("Zeile " + std::to_string(i + 1) + " mit " + keyName +
                               std::string(" ist länger als 255 Zeichen"_cp437));
            side.line = i;
        }
    }

    // The new bytes: the old ones with each changed value put in its place
    // and the missing lines put behind the block's last entry, front to back.
    struct Edit {
        std::size_t from = 0;  // the bytes [from, to) of the old file ...
        std::size_t to = 0;
        std::string with;  // ... give way to these
    };
    std::vector<Edit> edits;
    const RawLine& last = lines[target->entries.back()];
    const std::string lineEnd = last.end > last.contentEnd
                                    ? old->substr(last.contentEnd, last.end - last.contentEnd)
                                    : fileLineEnd(*old, lines);
    std::string added;
    for (const Side& side : sides) {
        if (side.line) {
            const RawLine& line = lines[*side.line];
            const LineParts parts = splitLine(line.text);
            if (offsetHz(valueOf(line.text, parts)) == side.hz)
                continue;
            edits.push_back({line.begin + line.textOffset + parts.valueBegin,
                             line.begin + line.textOffset + parts.valueEnd, offsetText(side.hz)});
        } else if (side.hz != 0) {
            added += lineEnd + std::string(keyNames[side.key]) + ": " + offsetText(side.hz);
        }
    }
    if (!added.empty())
        edits.push_back({last.contentEnd, last.contentEnd, added});
    if (edits.empty())
        return {true, {}};
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.from < b.from; });
    std::string content;
    content.reserve(old->size() + 64);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        content.append(*old, copied, edit.from - copied);
        content += edit.with;
        copied = edit.to;
    }
    content.append(*old, copied, std::string::npos);

    platform::FileReplacer file(path);
    file.write(content);
    errno = 0;  // a refusal (read-only, no regular file) sets none
    if (!file.commit()) {
        const int failure = errno;
        return refused(printable(path) + std::string(" läßt sich nicht schreiben: "_cp437) +
                       (failure != 0
                            ? platform::failureReason(failure)
                            : std::string("schreibgeschützt oder keine gewöhnliche Datei"_cp437)));
    }
    return {true, {}};
}

}  // namespace tracker
