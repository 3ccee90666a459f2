#include "converter/converter.hpp"

#include <cerrno>
#include <new>

#include "common/dataset.hpp"
#include "common/identity.hpp"
#include "converter/omm.hpp"
#include "platform/cp437.hpp"
#include "platform/fdio.hpp"
#include "platform/names.hpp"

namespace converter {

using namespace platform::literals;

namespace {

// Line `number` of the source (its number in the file) checked against its
// checksum column.
void checkChecksum(std::string_view line, std::size_t number, const std::string& name,
                   Converter& conv) {
    std::string where =
        " in Zeile " + std::to_string(number) + " von " + conv.sourceName + " (" + name + ")";
    switch (checksumState(line)) {
        case ChecksumState::Missing:
            conv.warn(std::string("Warnung: Prüfsumme fehlt"_cp437) + where);
            break;
        case ChecksumState::Wrong:
            conv.warn(std::string("Warnung: Prüfsumme falsch"_cp437) + where);
            break;
        case ChecksumState::Right:
            break;
    }
}

void fileMessage(platform::ConsoleOut& out, const std::string& fileName, std::string_view what) {
    std::string text = "File ";
    text += fileName;
    text += what;
    out.line(text);
}

}  // namespace

int labelIndex(std::string_view line) {
    for (std::size_t k = 0; k < common::dataSetLabels.size(); ++k) {
        if (line.find(common::dataSetLabels[k]) != std::string_view::npos) {
            return static_cast<int>(k) + 1;
        }
    }
    return 15;
}

void Converter::warn(std::string_view line) {
    // Names and values in a warning come from the bulletin: a control
    // character there must not break the line or reach the terminal.
    if (err != nullptr)
        err->line(platform::printable(line));
}

void convertFile(SourceReader& source, Converter& conv) {
    LineWindow window;
    std::size_t count = 0;
    while (count < 3) {
        auto line = source.readLine();
        if (!line)
            break;
        window.lines[count++] = std::move(*line);
    }
    conv.lineNumber = count;
    if (count < 3)
        return;  // too short to hold a set
    for (;;) {
        convertElementSet(window, conv);
        auto line = source.readLine();
        if (!line)
            break;
        ++conv.lineNumber;
        window.lines[0] = std::move(window.lines[1]);
        window.lines[1] = std::move(window.lines[2]);
        window.lines[2] = std::move(*line);
    }
}

namespace {

// Builds, shows and writes the set of `window`, whose values are `values`.
void convertSet(const LineWindow& window, const SetValues& values, bool warnOfBstar,
                Converter& conv) {
    const std::string& name = window.lines[0];
    const std::string& line1 = window.lines[1];
    const std::string& line2 = window.lines[2];
    ++conv.setsFound;
    if (!selects(conv.selection, name, values.catalogueLine1))
        return;

    // Damage the columns cannot show: the set is converted all the same.
    std::string shownName(trimmed(name));
    checkChecksum(line1, conv.lineNumber - 1, shownName, conv);
    checkChecksum(line2, conv.lineNumber, shownName, conv);
    const std::string& number1 = values.catalogueLine1;
    const std::string& number2 = values.catalogueLine2;
    if (number1 != number2) {
        conv.warn("Warnung: verschiedene Katalognummern " + number1 + " und " + number2 +
                  " in Zeile " + std::to_string(conv.lineNumber - 1) + " und " +
                  std::to_string(conv.lineNumber) + " von " + conv.sourceName + " (" + shownName +
                  ")");
    }

    if (!values.bstar && warnOfBstar) {
        conv.warn("Warnung: B* (Spalten 54 bis 61) keine Zahl in Zeile " +
                  std::to_string(conv.lineNumber - 1) + " von " + conv.sourceName + " (" +
                  shownName + "); ohne BSTAR-Zeile");
    }

    for (std::size_t k = 0; k < values.dataSetValues.size(); ++k)
        conv.output.lines[k] = common::padLabel(common::dataSetLabels[k]) + values.dataSetValues[k];

    // The console shows the ten lines of the elements, as it always has.
    for (const auto& l : conv.output.lines) {
        if (!l.empty())
            conv.out.line(l);
    }
    if (values.bstar)
        conv.output.bstar = common::padLabel(common::bstarLabel) + *values.bstar;
    std::string fileName = common::dataSetFileName(name);
    if (!writeDataSet(fileName, conv))
        return;

    // Two satellites whose names give one file name: the later one wins, and
    // the user is told which set is gone.
    const std::string& catalogue = values.catalogue;
    WrittenFile now{catalogue.empty() ? shownName : catalogue, shownName, catalogue};
    auto [it, first] = conv.written.try_emplace(platform::lowerAscii(fileName), now);
    if (!first) {
        if (it->second.identity != now.identity) {
            auto described = [](const WrittenFile& f) {
                return f.catalogue.empty() ? f.name : f.name + " (" + f.catalogue + ")";
            };
            conv.warn("Warnung: " + fileName + ", in diesem Lauf aus " + described(it->second) +
                      " erzeugt, ersetzt durch " + described(now));
        }
        it->second = now;
    }
}

}  // namespace

void convertElementSet(const LineWindow& window, Converter& conv) {
    if (!isElementSet(window.lines[1], window.lines[2]))
        return;
    convertSet(window, setValues(window), true, conv);
}

namespace {

// MiB; an OMM source is held in memory whole while it is read, so one
// beyond this is not read as OMM (a quarter of a million sets fit); the
// program's own limit
constexpr std::size_t maxOmmMiB = 256;
constexpr std::size_t maxOmmBytes = maxOmmMiB << 20;

// Converts every set of an OMM file of that form. False, with `error` set,
// when the content cannot be read in that form or holds no set at all.
bool convertOmm(OmmForm form, std::string_view content, Converter& conv, std::string& error) {
    OmmFile file = readOmm(form, content);
    if (!file.readable || file.sets.empty()) {
        error = file.readable ? std::string() : file.error;
        return false;
    }
    std::size_t number = 0;
    for (const OmmFields& fields : file.sets) {
        ++number;
        OmmTwin twin = twoLineTwin(fields);
        if (!twin.window) {
            auto name = fields.find("OBJECT_NAME");
            std::string which = "Warnung: Satz " + std::to_string(number);
            if (name != fields.end())
                which += " (" + name->second + ")";
            which += " in " + conv.sourceName;
            conv.warn(which +
                      (twin.missing ? " ohne " + twin.field
                                    : ": " + twin.field + std::string(" ungültig"_cp437)) +
                      ", nicht umgewandelt");
            continue;
        }
        if (twin.bstarUnusable) {
            auto name = fields.find("OBJECT_NAME");
            std::string which = "Warnung: Satz " + std::to_string(number);
            if (name != fields.end())
                which += " (" + name->second + ")";
            conv.warn(which + " in " + conv.sourceName +
                      std::string(": BSTAR ungültig, ohne BSTAR-Zeile umgewandelt"_cp437));
        }
        conv.lineNumber = 3;  // the twin's own lines, for any warning about them
        const LineWindow& lines = *twin.window;
        if (!isElementSet(lines.lines[1], lines.lines[2]))
            continue;
        SetValues values = setValues(*twin.window);
        values.bstar = twin.bstar;  // as the OMM gives it, not cut to the columns' five digits
        convertSet(*twin.window, values, false, conv);
    }
    return true;
}

}  // namespace

void convertSource(SourceReader& source, Converter& conv) {
    // The source is read once: what decides its form stays in the reader
    // for the lines of a bulletin.
    std::string_view head = source.look(4096);
    OmmForm form = source.hadError() ? OmmForm::None : detectOmmForm(head);
    std::string error;
    if (form != OmmForm::None) {
        std::string_view content = source.look(maxOmmBytes + 1);
        if (source.hadError()) {
            error = "Lesefehler";
        } else if (content.size() > maxOmmBytes) {
            error = std::string("größer als "_cp437) + std::to_string(maxOmmMiB) + " MiB";
        } else {
            try {
                if (convertOmm(form, content, conv, error))
                    return;
            } catch (const std::bad_alloc&) {
                error = std::string("zu groß für den Speicher"_cp437);
            }
        }
    }
    // Not OMM after all: a bulletin whose text merely looks like it.
    convertFile(source, conv);
    if (!error.empty() && conv.setsFound == 0) {
        static const char* formNames[] = {"", "CSV", "XML", "JSON"};
        conv.warn(conv.sourceName + " ist kein lesbares OMM (" + formNames[static_cast<int>(form)] +
                  "): " + error);
    }
}

void readOldDataSet(const std::string& fileName, Converter& conv) {
    std::string existing = conv.index.find(fileName);
    if (existing.empty())
        return;
    // Opened as the source is: a FIFO of that name that no one writes does
    // not hold the conversion up (it is not replaced either).
    SourceReader old;
    if (!old.open(existing))
        return;
    auto first = old.readLine();
    // An empty first line would leave the new file without its name line.
    if (first && !first->empty())
        conv.output.line(1) = *first;
    for (int skipped = 0; skipped < 9 && old.readLine(); ++skipped) {
    }
    // The four lines after line 10, a BSTAR line among them passed over (the
    // old set's drag term goes with the old elements).
    constexpr int bstarLinesPassedOver = 4;
    int passedOver = 0;
    for (int number = 11; number <= 14;) {
        auto line = old.readLine();
        if (!line)
            break;
        if (common::isBstarLine(*line) && passedOver < bstarLinesPassedOver) {
            ++passedOver;
            continue;
        }
        int index = labelIndex(*line);
        conv.output.line(number) = (index == 13 || index == 14) ? *line : std::string();
        ++number;
    }
    auto& out = conv.output;
    if (!out.line(11).empty() && !out.line(12).empty()) {
        // kept as they stand
    } else if (!out.line(13).empty() && !out.line(14).empty()) {
        bool aaFirst = labelIndex(out.line(13)) == 13;
        out.line(11) = aaFirst ? out.line(13) : out.line(14);
        out.line(12) = aaFirst ? out.line(14) : out.line(13);
        out.line(13).clear();
        out.line(14).clear();
    } else {
        out.line(11).clear();
        out.line(12).clear();
    }
    // The old file is not deleted: the new one is renamed over it when complete.
}

bool writeDataSet(const std::string& fileName, Converter& conv) {
    conv.out.line();
    if (fileName == ".SAT") {
        // A bare ".SAT" is a hidden file on Linux, which the tracker never loads.
        fileMessage(conv.out, fileName,
                    " wird nicht erzeugt: der Satellitenname ergibt keinen Dateinamen"_cp437);
        conv.output.clear();
        conv.writeFailed = true;
        ++conv.filesNotWritten;
        return false;
    }
    readOldDataSet(fileName, conv);

    std::string content;
    auto add = [&](const std::string& l) {
        if (l.empty())
            return;
        content += l;
        content += "\r\n";
    };
    for (int number = 1; number <= 14; ++number) {
        add(conv.output.line(number));
        if (number == 10)
            add(conv.output.bstar);
    }
    // The directory listing kept in the index already says which file, in
    // whatever letter case, is replaced: no search of the directory per set.
    std::string existing = conv.index.find(fileName);
    // A data set file that is a link: its target is replaced, the link stays
    // (a circle of links is not written at all).
    std::string target =
        existing.empty() ? fileName : platform::followLinks(existing).value_or(std::string());
    platform::FileReplacer file(target, platform::FileReplacer::asGiven);
    file.write(content);
    errno = 0;  // a refusal (read-only, no regular file) sets none
    bool written = file.commit();
    int failure = errno;
    if (written && existing.empty())
        conv.index.add(fileName);
    fileMessage(conv.out, fileName, written ? " erzeugt" : " läßt sich nicht öffnen"_cp437);
    conv.output.clear();
    if (!written) {
        conv.writeFailed = true;
        ++conv.filesNotWritten;
        std::string reason =
            failure != 0 ? platform::failureReason(failure)
                         : std::string("schreibgeschützt oder keine gewöhnliche Datei"_cp437);
        if (conv.reasonsTold.insert(reason).second)
            conv.warn("Fehler beim Schreiben von " + fileName + ": " + reason);
    }
    return written;
}

void printHelp(platform::ConsoleOut& out) {
    std::string first = "Zelkora BAHNKONV v";
    first += version;
    first += "   ";
    first += common::makerNotice;
    out.line(first);
    out.line();
    out.line("Dieses Programm wandelt die in Packet-Radio verbreiteten Bahndaten");
    out.line("im NASA-Format in die Datensätze von Zelkora um. Bestehende Datensätze"_cp437);
    out.line("werden geändert."_cp437);
    out.line();
    out.line("   Syntax:   bahnkonv <Quelldatei>");
    out.line();
    out.line("Der Name der Quelldatei muß vollständig und mit Erweiterung angegeben werden."_cp437);
    out.line();
    out.line("Zelkora-Projekt: Programme für den Funkbetrieb über Amateurfunksatelliten."_cp437);
    out.line("Freie Software unter der MIT-Lizenz: Nutzung, Weitergabe und Änderung"_cp437);
    out.line("erlaubt, ohne jede Gewähr."_cp437);
    out.line();
}

int runBahnkonv(int argc, const char* const* argv, platform::ConsoleOut& out) {
    if (argc < 2) {
        printHelp(out);
        return out.flush() ? 0 : 1;
    }
    std::string sourceName = argv[1];
    // An empty name (an unset shell variable) would otherwise choose every
    // set, or vanish beside the others: nothing is converted.
    if (int blank = firstBlankArgument(argc, argv, 2)) {
        platform::ConsoleOut err(2);
        err.line("Fehler: Argument " + std::to_string(blank) + " (\"" +
                 platform::printable(argv[blank]) +
                 "\") nennt keinen Satelliten; nichts umgewandelt");
        err.flush();
        return 1;
    }
    SourceReader source;
    if (!source.open(sourceName)) {
        fileMessage(out, sourceName, " nicht gefunden");
        out.flush();
        return 1;
    }
    platform::ConsoleOut err(2);
    Converter conv(out, &err);
    conv.sourceName = sourceName;
    conv.selection = selectionFrom(argc, argv, 2);
    convertSource(source, conv);
    bool readError = source.hadError();
    source.close();
    if (std::size_t line = source.cutAtCtrlZLine()) {
        conv.warn("Datei endet bei Strg-Z in Zeile " + std::to_string(line) +
                  "; der Rest wird nicht gelesen");
    }
    int status = 0;
    if (readError) {
        conv.warn("Lesefehler in " + sourceName);
        status = 1;
    }
    if (conv.setsFound == 0) {
        conv.warn("Keine Bahnelemente in " + sourceName + " gefunden.");
        status = 1;
    }
    if (conv.filesNotWritten > 0) {
        conv.warn(std::to_string(conv.filesNotWritten) +
                  (conv.filesNotWritten == 1 ? " Datei" : " Dateien") + " nicht geschrieben");
    }
    if (conv.writeFailed)
        status = 1;
    for (const auto& w : conv.selection.wanted) {
        if (!w.found) {
            conv.warn("Satellit \"" + w.text + "\" nicht in " + sourceName + " gefunden");
            status = 1;
        }
    }
    if (!out.flush())
        status = 1;
    err.flush();
    return status;
}

}  // namespace converter
