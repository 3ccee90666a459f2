/*
 * Reads a text file of satellite blocks into frequency records and finds the record for a
 * satellite's stored name. readFrequencyFile hands each line to a Reader, which gathers entries in
 * one open block and settles it at an empty line or at the end of the file. A faulty entry costs
 * the whole block it stands in, while reading goes on with the next one and the warning names the
 * line. Frequencies stay whole Hz in 64-bit integers until transponderPlan turns them into long
 * double for calculation.
 */
#include "tracker/frequencies.hpp"

#include <array>
#include <utility>

#include "common/dataset.hpp"
#include "common/diagnostics.hpp"
#include "common/satname.hpp"
#include "platform/cp437.hpp"
#include "platform/names.hpp"
#include "platform/textfile.hpp"

namespace tracker {

namespace {

using namespace platform::literals;

// Serves both directions: the MODUS entry is looked up here without regard to case, and
// radioModeName reads the name back. A mode missing from this table could neither be read from the
// file nor be named.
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

// "145.9500" as whole Hz: digits, then a point and one to six digits, or none.
std::optional<std::int64_t> megahertzToHz(std::string_view text) {
    // Without a point, find gives npos and the first substr takes the whole text, so "145" is read
    // as whole MHz.
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // The digit limits also rule out overflow: the largest result, 999999.999999 MHz, is below
    // 10^12 Hz. Both ".5" and "145." are refused, since each side of a point needs a digit.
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
    // Runs through all six places and fills missing ones with '0', so the fraction comes out in
    // Hz: "145.95" gives 950000 here and 145950000 in all. A second point fails the digit check.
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
        // The lead byte tells how many continuation bytes follow. Four-byte forms and stray
        // continuation bytes give 0 and, like a sequence cut off by the end of the text, return
        // the text unchanged.
        std::size_t extra = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : 0;
        if (extra == 0 || i + extra >= text.size())
            return std::string(text);
        // Keeps the payload bits of the lead byte; each continuation byte adds six more. For "ü",
        // C3 BC, 0x03 becomes 0x03 << 6 | 0x3C = 0xFC, which CP437 holds at 0x81.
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
        // One character without a CP437 code gives up the whole conversion, so a name is not left
        // half in one code and half in the other.
        if (!found)
            return std::string(text);
        multiByte = true;
        i += 1 + extra;
    }
    return multiByte ? out : std::string(text);
}

// The values index keyNames and OpenBlock::seen, so their order must match keyNames. KeyCount is
// the array size and also stands for "no such key".
enum Key { Satellit, Downlink, Uplink, Modus, Invers, KeyCount };
constexpr std::array<std::string_view, KeyCount> keyNames = {"SATELLIT", "DOWNLINK", "UPLINK",
                                                             "MODUS", "INVERS"};

// The block being read.
struct OpenBlock {
    bool open = false;
    // Set by a faulty entry. The block's remaining lines are still read, so that their faults are
    // reported too, and endBlock then drops it.
    bool bad = false;
    std::array<bool, KeyCount> seen{};
    SatelliteFrequencies block;
};

// Collects the finished blocks. Call line() for each line in order, then endBlock(), then take()
// once. The Diagnostics object is held by reference and must outlive the Reader.
class Reader {
  public:
    Reader(const std::string& path, const Diagnostics& warn) : path_(path), warn_(warn) {}

    void line(std::string_view text, int number) {
        // The text is cut at the first ';', but the test for a block's end looks at the uncut
        // line: a line holding just a comment neither ends a block nor opens one.
        std::string_view content = text.substr(0, text.find(';'));
        if (common::withoutOuterBlanks(text).empty()) {
            endBlock();
            return;
        }
        if (common::withoutOuterBlanks(content).empty())
            return;  // a line of comment only
        if (!current_.open) {
            current_ = OpenBlock{};
            current_.open = true;
            current_.block.lineNumber = number;
        }
        if (auto reason = readEntry(content))
            fail(number, *reason);
    }

    void endBlock() {
        if (!current_.open)
            return;
        // Moved out and reset first, so the next entry starts a new block whichever way this one
        // is settled. A bad block goes without a further message, as its faults were reported when
        // found.
        OpenBlock done = std::move(current_);
        current_ = OpenBlock{};
        if (done.bad)
            return;
        if (!done.seen[Satellit]) {
            fail(done.block.lineNumber, "Block ohne SATELLIT", false);
            return;
        }
        // One of the two frequencies is enough.
        if (!done.block.downlinkHz && !done.block.uplinkHz) {
            fail(done.block.lineNumber,
                 "Block " + common::quotedShort(done.block.satelliteName) +
                     " ohne DOWNLINK und UPLINK",
                 false);
            return;
        }
        blocks_.push_back(std::move(done.block));
    }

    // Pass inBlock = false once the block has left current_. The block is dropped even when no
    // warning function is set.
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
    std::optional<std::string> readEntry(std::string_view content) {
        const auto keyText = common::settingKey(content);
        if (!keyText)
            return "keine Angabe der Form NAME: Wert: " +
                   common::quotedShort(common::withoutOuterBlanks(content));
        // Unlike the station file's keys, FUNK.DAT's are taken without regard
        // to letter case and to the blanks around them.
        std::string_view name = common::withoutOuterBlanks(*keyText);
        int key = KeyCount;
        for (int k = 0; k < KeyCount; ++k) {
            if (platform::equalsIgnoringCase(name, keyNames[static_cast<std::size_t>(k)]))
                key = k;
        }
        if (key == KeyCount)
            return "unbekannte Angabe " + common::quotedShort(name) +
                   " (bekannt: SATELLIT, DOWNLINK, UPLINK, MODUS, INVERS)";
        const std::string keyName(keyNames[static_cast<std::size_t>(key)]);
        // A repeated entry spoils the block instead of replacing the first value. The key is
        // marked before its value is checked, so a repeat after a faulty value is reported as
        // well.
        if (current_.seen[static_cast<std::size_t>(key)])
            return keyName + " steht zweimal im Block";
        current_.seen[static_cast<std::size_t>(key)] = true;

        // Everything behind the colon, blanks trimmed: the data set rule of
        // dropping the one character behind the colon would read "UPLINK:145"
        // as 45 MHz.
        const std::string_view value =
            common::withoutOuterBlanks(*common::textBehindColon(content));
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
                // "0" or "0.000000" parses as a number and is refused here; a minus sign has
                // already failed as a non-digit.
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
        // Tells an absent file, which is passed over without a warning, from one that exists but
        // cannot be opened, which is reported. Both return no blocks.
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
    // Must come before endBlock: it marks the open block bad, so a block cut short by the error is
    // not kept. Blocks finished earlier remain.
    if (reader.hadError()) {
        blocks.fail(number + 1, "Lesefehler");
    }
    // Settles a last block that has no empty line after it.
    blocks.endBlock();
    file.blocks = blocks.take();
    return file;
}

// The first matching block in file order wins when a satellite is listed twice. The pointer refers
// into file.blocks, so it holds only while the file object lives and its blocks stay unchanged;
// nullptr means no match.
const SatelliteFrequencies* findFrequencies(const FrequencyFile& file,
                                            std::string_view storedName) {
    for (const SatelliteFrequencies& block : file.blocks) {
        if (common::satelliteNameMatches(storedName, block.satelliteName))
            return &block;
    }
    return nullptr;
}

// A frequency the block lacks leaves the plan's own default in place. The conversion is exact, as
// values below 10^12 fit a long double's mantissa.
TransponderPlan transponderPlan(const SatelliteFrequencies& block) {
    TransponderPlan plan;
    if (block.downlinkHz)
        plan.downlinkHz = static_cast<long double>(*block.downlinkHz);
    if (block.uplinkHz)
        plan.uplinkHz = static_cast<long double>(*block.uplinkHz);
    plan.inverting = block.inverting;
    return plan;
}

}  // namespace tracker
