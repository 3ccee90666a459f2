/*
 * Runs the attitude dialogue: it loads the named data set, asks for an attitude and its date,
 * converts that attitude to the epoch orbit, rewrites the file and prints the result. The file is
 * loaded and its state recorded before the first prompt, so that the rewrite can tell whether it
 * changed while the user was typing. Answers go into an AttitudeInput for the calculation and, as
 * typed, into a map for the warnings. Failures end in one of two exit statuses, and most endings
 * pass through a shared step that flushes and waits for a key.
 */
#include "attitude/program.hpp"

#include <map>
#include <optional>
#include <string>

#include "attitude/transform.hpp"
#include "common/dataset.hpp"
#include "common/identity.hpp"
#include "common/numbers.hpp"
#include "platform/cp437.hpp"

namespace attitude {

using namespace platform::literals;

namespace {

enum class Answer { Ok, NotANumber, Ended };

// From here up to 9999 a typed year counts as a full calendar year: 1985 becomes 85 and 2004
// becomes 104. A typed 104 stays as it is and also means 2004.
constexpr std::int16_t firstFourDigitYear = 1000;

// The answers as typed, for a message about one of them.
using TypedAnswers = std::map<std::string_view, std::string>;

// Sets `value` only for Ok, but `typed` as soon as a word arrives, so a rejected word is kept too.
Answer askReal(platform::ConsoleOut& out, platform::LineInput& input, std::string_view prompt,
               long double& value, std::string& typed) {
    out.write(prompt);
    auto word = input.readWord();
    if (!word)
        return Answer::Ended;
    typed = *word;
    auto number = common::parseNumber(*word);
    if (!number.ok())
        return Answer::NotANumber;
    value = number.value;
    return Answer::Ok;
}

Answer askWhole(platform::ConsoleOut& out, platform::LineInput& input, std::string_view prompt,
                std::int16_t& value, std::string& typed) {
    out.write(prompt);
    auto word = input.readWord();
    if (!word)
        return Answer::Ended;
    typed = *word;
    // The bounds are those of std::int16_t, so a number accepted within them survives the cast
    // below unchanged.
    auto number = common::parseWholeNumber(*word, -32768, 32767);
    if (!number.ok())
        return Answer::NotANumber;
    value = static_cast<std::int16_t>(number.value);
    return Answer::Ok;
}

// The six answers; stops at the first one that fails.
Answer askAttitudeEpoch(platform::ConsoleOut& out, platform::LineInput& input, AttitudeInput& in,
                        TypedAnswers& typed) {
    // The keys must match the names answersOutOfRange reports, because runLagekor looks the typed
    // text up by them; a mismatch would put an empty text in the warning. They are string
    // literals, so the map's string_view keys stay valid.
    Answer a = askReal(out, input, " ALON : ", in.alonDeg, typed["ALON"]);
    if (a == Answer::Ok)
        a = askReal(out, input, " ALAT : ", in.alatDeg, typed["ALAT"]);
    if (a == Answer::Ok)
        a = askWhole(out, input, " Tag  : ", in.day, typed["Tag"]);
    if (a == Answer::Ok)
        a = askWhole(out, input, " Monat: ", in.month, typed["Monat"]);
    if (a == Answer::Ok)
        a = askWhole(out, input, " Jahr : 19", in.year, typed["Jahr"]);
    if (a != Answer::Ok)
        return a;
    // The prompt offers the century, but a user who types the whole year
    // means that year, not one 1900 years later.
    if (in.year >= firstFourDigitYear && in.year <= 9999)
        in.year = static_cast<std::int16_t>(in.year - 1900);
    out.line();
    a = askReal(out, input, " UTC  : ", in.utcHours, typed["UTC"]);
    if (a != Answer::Ok)
        return a;
    out.line();
    return Answer::Ok;
}

}  // namespace

// Umlauts are spelled out as ae and ue, which keeps the text plain ASCII without the _cp437
// literal.
void printHelp(platform::ConsoleOut& out) {
    out.line(" LAGEKOR dient zur Transformation von aLON und aLAT auf beliebige");
    out.line(" Bahndaten. Der Zeitpunkt der Lagedaten muss grob bekannt sein.");
    out.line(" Beim Aufruf wird der Name des Datensatzes, auf den die Lagedaten");
    out.line(" angepasst werden sollen, als Parameter uebergeben:");
    out.line();
    out.line("   LAGEKOR <name(.SAT)>");
    out.line();
    out.line(" LAGEKOR gehoert zum Zelkora-Projekt und ist freie Software (MIT-Lizenz).");
    out.line(" Weitergabe und Aenderung erlaubt; Benutzung ohne jede Gewaehr.");
    out.line();
}

namespace {

std::string fileLine(std::string_view before, const std::string& fileName, std::string_view after) {
    std::string text(before);
    text += fileName;
    text += after;
    return text;
}

// The end of every run that gets that far: one key, then the status.
int finish(platform::ConsoleOut& out, int status) {
    // Flushing first puts the messages on screen before the wait. If it fails, the wait is skipped
    // and failureStatus replaces even a status of 0.
    if (!out.flush())
        return failureStatus;
    platform::waitForKeyOnLineConsole(out);
    return status;
}

}  // namespace

int runLagekor(int argc, const char* const* argv, platform::ConsoleOut& out,
               platform::LineInput& input) {
    platform::clearLineConsole(out);
    std::string banner = " Zelkora Hilfsprogramm LAGEKOR v";
    banner += version;
    banner += "   ";
    banner += common::makerNotice;
    out.line(banner);
    out.line();
    // argc counts the program name, so 2 means exactly one argument. Asking for help this way ends
    // with status 0.
    if (argc != 2) {
        printHelp(out);
        return finish(out, 0);
    }

    // For example, "oscar-10b.sat" gives "oscar-10.SAT". Messages show this name, while the
    // rewrite uses pathOnDisk, the name the file was found under.
    std::string fileName = fileNameFromArgument(argv[1]);
    DataSetLines lines;
    std::string pathOnDisk;
    std::optional<EpochElements> elements;
    if (loadDataSetLines(fileName, lines, pathOnDisk))
        elements = readElements(lines);
    // Empty both when loading failed and when an element is missing or not a number, so one
    // message covers both.
    if (!elements) {
        out.line(fileLine("Fehler beim laden des Datensatzes ", fileName, ""));
        return finish(out, failureStatus);
    }
    // Must come before the prompts: a snapshot taken after them would accept another program's
    // change as the loaded state, and the rewrite would undo it.
    const LoadedFile loaded = takeLoadedFile(pathOnDisk);

    AttitudeInput in;
    TypedAnswers typed;
    Answer answer = askAttitudeEpoch(out, input, in, typed);
    // Checked before the answer, so a console that cannot be written gives failureStatus even if
    // the answer was bad too.
    if (out.failed())
        return failureStatus;
    // On a terminal the user's Enter ended the prompt's line; answers from a
    // pipe are not echoed, so the error line must begin a line of its own.
    if (answer != Answer::Ok && !platform::isTerminal(0))
        out.line();
    // Bad answers return directly instead of through finish, so there is no wait for a key and
    // badAnswerStatus stands whatever the flush returns.
    if (answer == Answer::NotANumber) {
        out.line("Eingabefehler: keine gültige Zahl"_cp437);
        out.flush();
        return badAnswerStatus;
    }
    if (answer == Answer::Ended) {
        out.line("Eingabefehler: die Eingabe endet, bevor alle Werte gelesen sind");
        out.flush();
        return badAnswerStatus;
    }

    // Computed as given all the same (a date a day past the month's end is
    // the next day's), but the user hears of a likely typing error.
    if (auto outside = answersOutOfRange(in); !outside.empty()) {
        // Standard error has its own ConsoleOut, so pending output goes out first to keep the
        // warnings after the prompts.
        out.flush();
        platform::ConsoleOut err(2);
        for (const auto& o : outside) {
            // Day 31 in month 2 of 1985 is reported against 1 to 28, then counted as day 31 + 31 =
            // 62 of the year, which is 3 March.
            err.line("Warnung: " + std::string(o.answer) + " " +
                     platform::printable(typed[o.answer]) +
                     std::string(" außerhalb des Bereichs "_cp437) + o.range +
                     "; es wird damit gerechnet");
        }
        err.flush();
    }

    TransformResult result;
    // `result` is set only for Ok; the other cases return here, before the file is touched or a
    // value printed.
    switch (transformAttitude(*elements, in, result)) {
        case TransformStatus::Ok:
            break;
        case TransformStatus::Singular:
            out.line(
                "Fehler: Bahn äquatorial oder Lage am Pol, die Lage läßt sich nicht umrechnen"_cp437);
            return finish(out, failureStatus);
        case TransformStatus::Invalid:
            out.line("Fehler: Die Bahndaten des Datensatzes ergeben keine gültige Lage"_cp437);
            return finish(out, failureStatus);
    }

    // A failed rewrite does not end the run: the values are still printed below, so the
    // calculation is not lost.
    RewriteStatus rewrite = rewriteDataSet(pathOnDisk, lines, result, loaded);
    if (rewrite == RewriteStatus::ChangedSinceLoaded) {
        out.flush();
        platform::ConsoleOut err(2);
        err.line(fileLine("Der File ", fileName,
                          " wurde seit dem Laden geändert und wird nicht überschrieben."_cp437));
        err.flush();
    } else if (rewrite == RewriteStatus::CannotRead) {
        out.line(fileLine("Der File ", fileName, " läßt sich nicht löschen."_cp437));
    } else if (rewrite == RewriteStatus::CannotWrite) {
        out.line(fileLine("Der File ", fileName, " läßt sich nicht öffnen."_cp437));
    }

    out.line();
    // Nine decimals here, against the three written to the file.
    out.line("ALON=" + common::formatFixed(result.alonDeg, 9));
    out.line("ALAT=" + common::formatFixed(result.alatDeg, 9));
    out.line("AA=" + common::formatFixed(result.aaDeg, 9));
    out.line("DA=" + common::formatFixed(result.daDeg, 9));
    if (rewrite != RewriteStatus::Ok)
        return finish(out, failureStatus);
    out.line();
    out.line(fileLine("File ", fileName, " bearbeitet."));
    return finish(out, 0);
}

}  // namespace attitude
