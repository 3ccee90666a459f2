// pakker as a user runs it: in a fresh directory, output and files checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "tests/resource/resource_bytes.hpp"
#include "tests/support/fault_injection.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace resbytes;
using testsupport::TempDir;

// The second line of the banner. BannerAndHelp compares 71 characters with it: these 70 and the
// line end.
const std::string dashes(70, '-');

// What one run leaves to check. The status is the program's own exit status, or 128 plus the
// signal number if a signal ended it. From pakkerLimited, -1 means that no pipe could be made and
// nothing ran.
struct Result {
    int status;
    std::string out;   // everything printed
    // Also empty when the output has fewer than two line ends; `out` then still holds whatever was
    // printed.
    std::string body;  // what follows the banner
    std::string err;   // standard error
};

// Cuts off the two banner lines, so that tests can compare the rest exactly. An output of title,
// dashes and "Nothing to do.\n" gives the body "Nothing to do.\n".
Result split(int status, const std::string& out, const std::string& err = {}) {
    Result r{status, out, {}, err};
    auto first = out.find('\n');
    // With no first line end, npos is passed on as it is, because `first + 1` would wrap round to
    // 0 and search from the start.
    auto second = first == std::string::npos ? first : out.find('\n', first + 1);
    // If nothing follows the banner, second + 1 equals the length of the output. substr accepts
    // that position and gives an empty body.
    if (second != std::string::npos)
        r.body = out.substr(second + 1);
    return r;
}

// Runs pakker with `dir` as its directory, so relative names in the arguments are looked up there.
// `env` is for tests whose result depends on a setting such as the locale.
Result pakker(const TempDir& dir, std::vector<std::string> args,
              std::map<std::string, std::string> env = {}) {
    testsupport::RunOptions options;
    options.args = std::move(args);
    options.env = std::move(env);
    auto run = testsupport::runProgram(testsupport::programPath("pakker"), dir.path(), options);
    return split(run.exitStatus, run.out, run.err);
}

// Runs pakker with files limited to `limit` bytes and SIGXFSZ ignored, so
// that a write beyond the limit fails part-way as on a full disk.
Result pakkerLimited(const TempDir& dir, const std::vector<std::string>& args, rlim_t limit) {
    // Only standard output goes through this pipe. The child keeps the test's standard error, so
    // `err` stays empty in the result.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {-1, {}, {}, {}};
    // The limit and the ignored signal must hold for pakker alone, so they are set in the child
    // between fork and execve. Set in the test process, they would also hit the files the tests
    // write themselves.
    pid_t pid = ::fork();
    // The child leaves by execve or _exit and does not return into the test framework. A plain
    // exit would run the parent's exit handlers and flush its copied output buffers a second time.
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // 125 here and 127 after a failed execve differ from the 0 and 1 the tests expect of
        // pakker, so a failed start is not taken for a result.
        if (::chdir(dir.path().c_str()) != 0)
            ::_exit(125);
        // The limit counts bytes per file and survives execve, as does an ignored signal. A write
        // beyond it therefore fails with an error in pakker instead of killing it. Pipes are not
        // subject to it, so the output still arrives whole.
        rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        ::signal(SIGXFSZ, SIG_IGN);
        // argv holds bare pointers into this string and into `copy`, so both must stay alive and
        // unchanged until execve.
        std::string program = testsupport::programPath("pakker");
        std::vector<char*> argv{program.data()};
        // execve takes pointers to non-const characters and `args` is const, hence the copy. The
        // pointers are taken once the vector is complete, as a later growth could move the
        // strings.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        // execve finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        // The whole environment of the program is this one setting, so nothing from the caller's
        // locale reaches its output.
        char locale[] = "LC_ALL=C";
        char* envp[] = {locale, nullptr};
        ::execve(program.c_str(), argv.data(), envp);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has just closed its own write end. While that stayed open, read would wait for
    // more and not report the end after the child is gone.
    std::string out;
    char buf[4096];
    ssize_t n;
    // Output is read to its end before waitpid. A child that prints more than the pipe holds would
    // otherwise block in its write while the parent waits for it to exit.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is reported the way a shell does it: SIGTERM, which is 15, gives 143. That
    // cannot be confused with the statuses 0 and 1.
    return split(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, {});
}

// A FONT resource's data: name at 0, style byte at 33, point size at 34, 815 bytes in all.
std::string fontData(const std::string& name, unsigned style, unsigned points) {
    // Built front to back, so that the length reached so far is the offset of the next field.
    std::string d = name;
    // Pads a short name with zeros up to offset 33. A name of 33 characters or more is cut there
    // and has no zero behind it.
    d.resize(33, '\0');
    // The string is 33 long here, so the style lands at offset 33 and the points behind it at 34.
    // Style 7 and points 12 are listed as "12pt #7".
    d.push_back(static_cast<char>(style));
    d.push_back(static_cast<char>(points));
    d.resize(815, '\0');
    return d;
}

// Data with `text` (and its zero) at `offset`, `size` bytes in all.
std::string textData(std::size_t offset, const std::string& text, std::size_t size) {
    // The filler before the text is not zero, so a listing that reads from too early an offset
    // shows letters that no test expects.
    std::string d = pattern(offset, 'a');
    d += text;
    d.push_back('\0');
    // The rest is 'z' and not zero: a reader that runs past the text's own zero shows it. With
    // offset 102, "Logo" and size 140, the text and its zero take bytes 102 to 106 and 33 z's
    // follow. A size that is too small would cut the text.
    d.resize(size, 'z');
    return d;
}

// Listed as "Helvetica 12pt #7" and "Courier 10pt #1". Constants at namespace scope are set up in
// the order they stand in the file, so these must stay above sampleEntries, which is built from
// them.
const std::string fontA = fontData("Helvetica", 7, 12);
const std::string fontB = fontData("Courier", 1, 10);

// A small file of every kind the list knows.
std::string sampleFile() {
    // The offset of the text depends on the type: 102 for GRAF, 58 for IFMT. ZZZZ stands for a
    // type without detail text, and its number lies above 2^31, so a number handled as signed
    // would show up as negative.
    return file("Sample fonts", {{"FONT", 0, fontA},
                                 {"FONT", 1, fontB},
                                 {"GRAF", 0, textData(102, "Logo", 140)},
                                 {"IFMT", 5, textData(58, "Format A", 122)},
                                 {"ZZZZ", 4000000000u, "abc"}});
}

// Without a path there is nothing to work on, so commands alone bring the same help as no
// arguments, with status 0.
TEST(Pakker, BannerAndHelp) {
    TempDir dir;
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"/L", "/A"}}) {
        auto r = pakker(dir, args);
        EXPECT_EQ(r.status, 0);
        // The title line is checked by two parts of it, not word for word. What follows it is
        // compared exactly.
        auto firstLine = r.out.substr(0, r.out.find('\n'));
        EXPECT_NE(firstLine.find("PAKKER"), std::string::npos);
        EXPECT_NE(firstLine.find("1.3"), std::string::npos);
        // firstLine was cut before its line end, so + 1 steps over that. The 71 characters are the
        // dashes and their own line end.
        EXPECT_EQ(r.out.substr(firstLine.size() + 1, 71), dashes + "\n");
        EXPECT_EQ(r.body,
                  "Arguments:\tpath to resource file\n"
                  "                  /A        - add specified resource\n"
                  "                  /D        - delete specified resource\n"
                  "                  /E        - extract specified resource\n"
                  "                  /F<name>  - set second file name\n"
                  "                  /L        - list resources in file\n"
                  "                  /N<long>  - set resource number\n"
                  "                  /T<type>  - set resource type\n"
                  "\n");
    }
    // The second run asked for /A, but without a path no new resource file is made.
    EXPECT_TRUE(dir.list().empty());
}

TEST(Pakker, NothingToDo) {
    TempDir dir;
    // /X is no known switch and is passed over, while /F and /T only set values. No FONTS.RES
    // exists here, yet the run ends with status 0 and no message about it.
    auto r = pakker(dir, {"fonts", "/X", "/Ffoo", "/TFONT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "Nothing to do.\n");
    EXPECT_TRUE(dir.list().empty());
}

TEST(Pakker, ListShowsEveryKnownType) {
    TempDir dir;
    dir.write("FONTS.RES", sampleFile());
    // The name is given in lower case and without an extension, and the command as /l; the file
    // found is FONTS.RES.
    auto r = pakker(dir, {"fonts", "/l"});
    EXPECT_EQ(r.status, 0);
    // Numbers are padded to nine digits and sizes to five, but not cut: 4000000000 keeps its ten.
    // A type without detail text still ends in a space before the line end.
    EXPECT_EQ(r.body,
              "Description: Sample fonts\n"
              "5 resource(s)\n"
              "_____________________\n"
              "Rsrc 0000 - type:FONT - nmbr:000000000 - 00815 bytes Helvetica 12pt #7\n"
              "Rsrc 0001 - type:FONT - nmbr:000000001 - 00815 bytes Courier 10pt #1\n"
              "Rsrc 0002 - type:GRAF - nmbr:000000000 - 00140 bytes Logo\n"
              "Rsrc 0003 - type:IFMT - nmbr:000000005 - 00122 bytes Format A\n"
              "Rsrc 0004 - type:ZZZZ - nmbr:4000000000 - 00003 bytes \n");
}

// Every case stands for one file, of which the first resource line is checked. Entries behind the
// first are there to be wrongly read if the bounds of the first are not kept.
TEST(Pakker, ListDetailTexts) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string line;  // the first resource line
    };
    // A PDRV text with no zero runs to the end of its 72-byte block, not beyond.
    std::string pdrv = pattern(53, 'a') + std::string(40, 'X');
    // A short FONT followed by a GRAF: its 815 bytes are not within its own
    // data, and the GRAF entry behind it is never read as part of it.
    std::string graf = std::string(21, 'g') + "\x04\x09" + std::string(900, 'h');
    // The GRAF data is laid out to look like a font to a reader that runs on. Behind the two bytes
    // "ab" come 10 bytes of entry head and 21 g's, which makes 33, so \x04 and \x09 would lie
    // where style and points are read. More than 815 bytes follow in the file, so the read itself
    // would succeed; only a check against the resource's own size gives the error line. In the
    // PDRV case the text begins at 53 and the expected 27 X's are data bytes 53 to 79.
    const Case cases[] = {
        {"short FONT at the end",
         {{"FONT", 3, "abc"}},
         "Rsrc 0000 - type:FONT - nmbr:000000003 - 00003 bytes Error reading data\n"},
        {"short FONT with data behind it",
         {{"FONT", 3, "ab"}, {"GRAF", 0, graf}},
         "Rsrc 0000 - type:FONT - nmbr:000000003 - 00002 bytes Error reading data\n"},
        {"FONT one byte short with data behind it",
         {{"FONT", 3, fontA.substr(0, 814)}, {"GRAF", 0, graf}},
         "Rsrc 0000 - type:FONT - nmbr:000000003 - 00814 bytes Error reading data\n"},
        {"short GRAF with data behind it",
         {{"GRAF", 2, textData(102, "x", 126)}, {"ZZZZ", 0, std::string(200, 'z')}},
         "Rsrc 0000 - type:GRAF - nmbr:000000002 - 00126 bytes Error reading data\n"},
        {"SCAN of exactly its block",
         {{"SCAN", 2, textData(128, "Edge", 156)}, {"ZZZZ", 0, "z"}},
         "Rsrc 0000 - type:SCAN - nmbr:000000002 - 00156 bytes Edge\n"},
        // Control characters from the data show as '?', CP437 letters stay.
        {"escape sequence in a FONT name",
         {{"FONT", 5, fontData("\x1b[2J\x1b]0;x\x07\x84\x7f", 3, 9)}},
         "Rsrc 0000 - type:FONT - nmbr:000000005 - 00815 bytes ?[2J?]0;x?\x84? 9pt #3\n"},
        {"line end in a PDRV name",
         {{"PDRV", 1, textData(53, "one\r\ntwo\tthree", 80)}},
         "Rsrc 0000 - type:PDRV - nmbr:000000001 - 00080 bytes one??two?three\n"},
        {"escape in a type",
         {{"\x1b[2J", 7, "x"}},
         "Rsrc 0000 - type:?[2J - nmbr:000000007 - 00001 bytes \n"},
        {"FONT name without zero",
         {{"FONT", 4, std::string(815, 'N')}},
         "Rsrc 0000 - type:FONT - nmbr:000000004 - 00815 bytes " + std::string(815, 'N') +
             " 78pt #78\n"},
        {"PDRV without zero",
         {{"PDRV", 1, pdrv}},
         "Rsrc 0000 - type:PDRV - nmbr:000000001 - 00093 bytes " + std::string(27, 'X') + "\n"},
        {"SCAN",
         {{"SCAN", 2, textData(128, "Scanner 9", 160)}},
         "Rsrc 0000 - type:SCAN - nmbr:000000002 - 00160 bytes Scanner 9\n"},
        {"short GRAF at the end",
         {{"GRAF", 2, textData(102, "x", 126)}},
         "Rsrc 0000 - type:GRAF - nmbr:000000002 - 00126 bytes Error reading data\n"},
        {"lower-case font is unknown",
         {{"font", 2, fontA}},
         "Rsrc 0000 - type:font - nmbr:000000002 - 00815 bytes \n"},
        {"type with a zero byte",
         {{std::string("AB\0\0", 4), 12, ""}},
         "Rsrc 0000 - type:  AB - nmbr:000000012 - 00000 bytes \n"},
    };
    // Two expected lines need a reason. A font of 815 N's has no zero, so its name is the whole
    // block, and its style and points are the letter N too, which is 78. A type stored as "AB" and
    // two zero bytes is shown right-aligned in four places; the test gives its length, since the
    // literal would otherwise end at the first zero.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", file("d", c.entries));
        auto r = pakker(dir, {"FONTS", "/L"});
        // The count comes from the case, as some files hold a second entry.
        std::string prefix = "Description: d\n" + std::to_string(c.entries.size()) +
                             " resource(s)\n_____________________\n";
        // An ASSERT, because the next line cuts the body at prefix.size(), and substr throws if
        // the body is shorter than that.
        ASSERT_EQ(r.body.substr(0, prefix.size()), prefix) << c.what;
        // Compares as many characters as the expected line has, so lines of later entries do not
        // matter.
        EXPECT_EQ(r.body.substr(prefix.size(), c.line.size()), c.line) << c.what;
    }
}

TEST(Pakker, ListOddFiles) {
    TempDir dir;
    // Empty file; a description without zero; a count beyond the entries; stale bytes.
    dir.write("EMPTY.RES", header("Nothing here", 0) + "stale bytes");
    dir.write("NOZERO.RES", "PAKKRSRC" + std::string(65, 'D') + le16(1) + entry("ABCD", 1, "x"));
    dir.write("CUT.RES", header("cut", 3) + entry("ABCD", 1, "x") + "ABCD");
    auto r = pakker(dir, {"empty", "/L"});
    EXPECT_EQ(r.body, "Description: Nothing here\n0 resource(s)\n_____________________\n");
    r = pakker(dir, {"nozero", "/L"});
    EXPECT_EQ(r.body, "Description: " + std::string(65, 'D') +
                          "\n1 resource(s)\n_____________________\n"
                          "Rsrc 0000 - type:ABCD - nmbr:000000001 - 00001 bytes \n");
    // 75 + 10 + 1 bytes: the second entry's header begins at byte 86 and is cut.
    r = pakker(dir, {"cut", "/L"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.body,
              "Description: cut\n3 resource(s)\n_____________________\n"
              "Rsrc 0000 - type:ABCD - nmbr:000000001 - 00001 bytes \n"
              "Error reading CUT.RES\n");
}

TEST(Pakker, ADirectoryThatEndsEarlyIsAnErrorThatSaysWhere) {
    // The count says 4, two entries follow, then two bytes of a third header:
    // it begins at 75 + (10 + 1) + (10 + 2) = 98.
    const std::string cut =
        header("cut", 4) + entry("DATA", 1, "x") + entry("DATA", 2, "yy") + "DA";
    const std::string older = file("older", {{"OLD", 7, "o"}});
    const std::string mine = file("mine", {{"DATA", 1, "m"}});
    const std::string listed =
        "Description: cut\n4 resource(s)\n_____________________\n"
        "Rsrc 0000 - type:DATA - nmbr:000000001 - 00001 bytes \n"
        "Rsrc 0001 - type:DATA - nmbr:000000002 - 00002 bytes \n";
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::string err;
    };
    const Case cases[] = {
        {{"cut", "/L"},
         listed + "Error reading CUT.RES\n",
         "Liste von CUT.RES unvollst\x84ndig: Eintrag 0002 ab Byte 98 ist abgeschnitten, 2 von 4 "
         "Ressourcen gelistet.\n"},
        // What the directory lacks would be missing without a word: the
        // extract and the add fail as on a read error and change nothing.
        {{"cut", "/E", "/Fout"},
         "Extracting resource type:DATA - number 000000001 - size 00001 bytes\n"
         "Extracting resource type:DATA - number 000000002 - size 00002 bytes\n"
         "Error reading CUT.RES\n"
         "2 resource(s) extracted\n",
         "Nichts entpackt; OUT.RES bleibt, wie sie war.\n"},
        {{"mine", "/A", "/Fcut"},
         "Adding resource type:DATA - number 000000000 - size 00001 bytes\n"
         "Adding resource type:DATA - number 000000002 - size 00002 bytes\n"
         "Error reading CUT.RES\n",
         "Nichts hinzugef\x81gt; MINE.RES bleibt, wie sie war.\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("CUT.RES", cut);
        dir.write("OUT.RES", older);
        dir.write("MINE.RES", mine);
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_EQ(dir.read("CUT.RES"), cut);
        EXPECT_EQ(dir.read("OUT.RES"), older);
        EXPECT_EQ(dir.read("MINE.RES"), mine);
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"CUT.RES", "MINE.RES", "OUT.RES"}));
    }
    // Extracted into a file that was not there, the resources before the cut
    // are left in it, as after any failed extract.
    TempDir dir;
    dir.write("CUT.RES", cut);
    auto r = pakker(dir, {"cut", "/E", "/Fnew"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("NEW.RES"),
              file("Extracted resource", {{"DATA", 1, "x"}, {"DATA", 2, "yy"}}));
}

TEST(Pakker, DescriptionIsCp437OnTheConsole) {
    TempDir dir;
    // The literal is split because a hex escape takes in every hex digit that follows: "\xe1e"
    // would be read as one character and not as \xe1 and the letter e. The expected strings below
    // are split for the same reason.
    dir.write("FONTS.RES", header("Gr\x94\xe1"
                                  "e",
                                  0));  // "Größe" in CP437
    // Under a UTF-8 locale the text is converted: 0x94 becomes C3 B6 (ö) and 0xE1 becomes C3 9F
    // (ß).
    auto r = pakker(dir, {"FONTS", "/L"}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.body.substr(0, r.body.find('\n')),
              "Description: Gr\xc3\xb6\xc3\x9f"
              "e");
    // Without that setting the CP437 bytes come out just as they are stored.
    r = pakker(dir, {"FONTS", "/L"});
    EXPECT_EQ(r.body.substr(0, r.body.find('\n')),
              "Description: Gr\x94\xe1"
              "e");
}

TEST(Pakker, DescriptionShowsControlCharactersAsQuestionMarks) {
    TempDir dir;
    dir.write("FONTS.RES", header("Evil\x1b[2J\x07\tend\x7f", 0));
    auto r = pakker(dir, {"FONTS", "/L"});
    // Four characters are replaced one for one: escape, bell, tab and delete. The "[2J" behind the
    // escape is plain text and stays, but without its escape it no longer clears a screen.
    EXPECT_EQ(r.body, "Description: Evil?[2J??end?\n0 resource(s)\n_____________________\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Pakker, NamesFromTheCommandLineShowControlCharactersAsQuestionMarks) {
    // Every line shows control characters as '?', names typed by the user
    // included: no argument can steer the terminal through a message.
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::string err;
    };
    const Case cases[] = {
        {{"a\x1b[2J", "/L"}, "Error opening A?[2J.RES\n", ""},
        {{"d\x07", "/D", "/TFONT", "/N0"}, "Error opening D?.RES\n", ""},
        {{"fonts", "/D", "/T\x1b[1m", "/N0"}, "Resource type:?[1m - number 0 not found\n", ""},
        {{"fonts", "/E", "/Fmissing\r/out"},
         "Error creating MISSING?/OUT.RES\n",
         "Nichts entpackt; MISSING?/OUT.RES wird nicht angelegt: daneben l\x84\xe1t sich keine "
         "Datei anlegen (Verzeichnis nicht gefunden).\n"},
        {{"fonts", "/A", "/Fq\x1b"},
         "Error opening Q?.RES\n",
         "Nichts hinzugef\x81gt; FONTS.RES bleibt, wie sie war.\n"},
        {{"n\x1b", "/A", "/Fq"},
         "Error opening Q.RES\n",
         "Nichts hinzugef\x81gt; N?.RES wird nicht angelegt.\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", sampleFile());
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
        EXPECT_EQ(dir.list(), std::vector<std::string>{"FONTS.RES"});
    }
}

// A name is reported as pakker completes it: in upper case, with .RES added and its separators as
// typed. A drive letter such as c: is simply part of the name.
TEST(Pakker, FilesThatCannotBeOpened) {
    TempDir dir;
    dir.write("RO.RES", sampleFile());
    ::chmod(dir.file("RO.RES").c_str(), 0444);
    // 8 + 67 bytes is the length of an empty resource file, so only the wrong last letter of the
    // signature can be the reason to refuse it.
    dir.write("BAD.RES", "PAKKRSRX" + std::string(67, '\0'));
    struct Case {
        std::vector<std::string> args;
        std::string body;
        int status;
    };
    // The read-only file is refused even for /L and /E, which only read it. In the case with /Fbad
    // both files are unusable and the message names RO.RES, so the resource file is the first to
    // be reported.
    const Case cases[] = {
        // A command that reports an error ends with status 1, a list too.
        {{"ro", "/L"}, "Error opening RO.RES\n", 1},
        {{"ro", "/A", "/Fbad"}, "Error opening RO.RES\n", 1},
        {{"ro", "/E", "/Fout"}, "Error opening RO.RES\n", 1},
        {{"ro", "/D", "/TFONT", "/N0"}, "Error opening RO.RES\n", 1},
        {{"bad", "/L"}, "Error opening BAD.RES\n", 1},
        {{"none", "/L"}, "Error opening NONE.RES\n", 1},
        {{"none", "/D", "/TFONT", "/N0"}, "Error opening NONE.RES\n", 1},
        {{"c:fonts", "/L"}, "Error opening C:FONTS.RES\n", 1},
        {{"missing\\fonts", "/L"}, "Error opening MISSING\\FONTS.RES\n", 1},
        // A new file in a missing directory cannot be made: no file, status 1.
        {{"missing/fonts", "/A", "/Fro"}, "Error opening MISSING/FONTS.RES\n", 1},
    };
    // The cases share one directory. This works because none of them may change it, which is
    // checked after each run.
    for (const auto& c : cases) {
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"BAD.RES", "RO.RES"})) << c.args[1];
    }
    // The commands refused on RO.RES included a delete and an add.
    EXPECT_EQ(dir.read("RO.RES"), sampleFile());
}

TEST(Pakker, NamesInAnyCaseAndBothSeparators) {
    TempDir dir;
    ::mkdir(dir.file("sub.d").c_str(), 0755);
    // Directory and file are in lower case on disk, while the argument has the directory in upper
    // case and a backslash.
    dir.write("sub.d/fonts.res", sampleFile());
    auto r = pakker(dir, {"SUB.D\\Fonts", "/L"});
    // 26 is the length of the expected line: 13 for "Description: ", 12 for the text and one for
    // the line end.
    EXPECT_EQ(r.body.substr(0, 26), "Description: Sample fonts\n");
    // '/' starts a switch, so an absolute path begins with '\'; paths beyond
    // 79 characters are taken whole.
    std::string longDir = std::string(80, 'l');
    ::mkdir(dir.file(longDir).c_str(), 0755);
    dir.write(longDir + "/Fonts.res", sampleFile());
    // The directory's path begins with '/', which substr(1) drops so that a backslash can take its
    // place.
    std::string absolute = "\\" + dir.path().substr(1) + "\\" + longDir + "\\fonts";
    // Makes sure that the path really is beyond the length this case is about, however short the
    // temporary directory's name is.
    ASSERT_GT(absolute.size(), 79u);
    r = pakker(dir, {absolute, "/L"});
    EXPECT_EQ(r.body.substr(0, 26), "Description: Sample fonts\n");
    // Behind /F the rest of the argument is the name, slashes included. /E without /N takes every
    // resource of the type, which is one here.
    r = pakker(dir, {"sub.d/fonts", "/E", "/TIFMT", "/F" + dir.path() + "/" + longDir + "/out"});
    EXPECT_EQ(r.body,
              "Extracting resource type:IFMT - number 000000005 - size 00122 bytes\n"
              "1 resource(s) extracted\n");
    // The existing directory keeps its lower-case name, while the new file gets an upper-case name
    // and the .RES extension.
    EXPECT_EQ(dir.read(longDir + "/OUT.RES"),
              file("Extracted resource", {{"IFMT", 5, textData(58, "Format A", 122)}}));
    // Clears the directory so that the list further down can be exact. rmdir works only on an
    // empty directory, so this also shows that the extract left nothing else there.
    ASSERT_EQ(::unlink(dir.file(longDir + "/Fonts.res").c_str()), 0);
    ASSERT_EQ(::unlink(dir.file(longDir + "/OUT.RES").c_str()), 0);
    ASSERT_EQ(::rmdir(dir.file(longDir).c_str()), 0);

    // Delete's temporary name is cut at the directory's dot: SUB.$$$ here.
    r = pakker(dir, {"sub.d/fonts", "/D", "/TFONT", "/N1"});
    EXPECT_EQ(r.body, "Resource type:FONT - number 1 deleted\n");
    EXPECT_EQ(r.status, 0);
    // SUB.$$$ would lie in this directory, beside sub.d, if the delete had left it behind.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"sub.d"});
    EXPECT_EQ(dir.read("sub.d/fonts.res"),
              file("Sample fonts", {{"FONT", 0, fontA},
                                    {"GRAF", 0, textData(102, "Logo", 140)},
                                    {"IFMT", 5, textData(58, "Format A", 122)},
                                    {"ZZZZ", 4000000000u, "abc"}}));
}

TEST(Pakker, AddThatFailsToOpenAFileAddsNothingAndSaysSo) {
    // The new resource file is made only when the add succeeds; an existing
    // one stays as it was. Every way an add stops at "Error opening" says on
    // standard error that nothing was added, as its other failures do.
    const std::string notMade = "Nichts hinzugef\x81gt; FONTS.RES wird nicht angelegt.\n";
    const std::string kept = "Nichts hinzugef\x81gt; MINE.RES bleibt, wie sie war.\n";
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::string err;
    };
    const Case cases[] = {
        {{"fonts", "/A", "/Fother"}, "Error opening OTHER.RES\n", notMade},
        {{"fonts", "/A"}, "Error opening .RES\n", notMade},  // no /F: the second file is ".RES"
        {{"fonts", "/A", "/Fjunk"}, "Error opening JUNK.RES\n", notMade},
        {{"new", "/A", "/Fnosuch"},
         "Error opening NOSUCH.RES\n",
         "Nichts hinzugef\x81gt; NEW.RES wird nicht angelegt.\n"},
        {{"mine", "/A", "/Fnosuch"}, "Error opening NOSUCH.RES\n", kept},
        {{"mine", "/A", "/Fjunk"}, "Error opening JUNK.RES\n", kept},
        // The resource file itself cannot be opened.
        {{"junk", "/A", "/Fmine"},
         "Error opening JUNK.RES\n",
         "Nichts hinzugef\x81gt; JUNK.RES bleibt, wie sie war.\n"},
        {{"ro", "/A", "/Fmine"},
         "Error opening RO.RES\n",
         "Nichts hinzugef\x81gt; RO.RES bleibt, wie sie war.\n"},
        // A new file in a directory that is not there.
        {{"missing/fonts", "/A", "/Fmine"},
         "Error opening MISSING/FONTS.RES\n",
         "Nichts hinzugef\x81gt; MISSING/FONTS.RES wird nicht angelegt.\n"},
    };
    const std::string mine = file("mine", {{"DATA", 1, "m"}});
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("JUNK.RES", "no resource file");
        dir.write("MINE.RES", mine);
        dir.write("RO.RES", mine);
        ::chmod(dir.file("RO.RES").c_str(), 0444);
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.read("MINE.RES"), mine);
        EXPECT_EQ(dir.read("RO.RES"), mine);
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"JUNK.RES", "MINE.RES", "RO.RES"}))
            << c.args.back();
    }
}

TEST(Pakker, AddKeepsFreeNumbersAndPicksTheSmallestFreeOne) {
    TempDir dir;
    // Taken at the start are FONT 0 and 2 and GRAF 1. Numbers are counted per type, so GRAF 1 does
    // not stand in the way of a FONT 1.
    dir.write("fonts.res", file("Mine", {{"FONT", 0, "f0"}, {"FONT", 2, "f2"}, {"GRAF", 1, "g1"}}));
    dir.write("OTHER.RES", file("Theirs", {{"FONT", 0, "n0"},
                                           {"FONT", 7, "n7"},
                                           {"GRAF", 1, "m1"},
                                           {"FONT", 2, "n2"},
                                           {"NULL", 0, ""}}));
    // FONT 0 is taken and becomes 1, the smallest free number; FONT 7 is free and stays. GRAF 1 is
    // taken and becomes 0. For FONT 2 the numbers 0, 1 and 2 are in use, as the 1 was given out in
    // this same run, so it becomes 3. NULL 0 is free, and its empty data is no obstacle.
    auto r = pakker(dir, {"FONTS", "/A", "/Fother", "/TGRAF"});  // /T plays no part
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body,
              "Adding resource type:FONT - number 000000001 - size 00002 bytes\n"
              "Adding resource type:FONT - number 000000007 - size 00002 bytes\n"
              "Adding resource type:GRAF - number 000000000 - size 00002 bytes\n"
              "Adding resource type:FONT - number 000000003 - size 00002 bytes\n"
              "Adding resource type:NULL - number 000000000 - size 00000 bytes\n");
    // Names come in byte order, capitals before small letters. The existing file was found as
    // fonts.res and keeps that spelling.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OTHER.RES", "fonts.res"}));
    // The old entries stay in front with their numbers, and the new ones follow in the order of
    // the source.
    EXPECT_EQ(dir.read("fonts.res"), file("Mine", {{"FONT", 0, "f0"},
                                                   {"FONT", 2, "f2"},
                                                   {"GRAF", 1, "g1"},
                                                   {"FONT", 1, "n0"},
                                                   {"FONT", 7, "n7"},
                                                   {"GRAF", 0, "m1"},
                                                   {"FONT", 3, "n2"},
                                                   {"NULL", 0, ""}}));
}

TEST(Pakker, AddWithANumberOffersEveryResourceUnderIt) {
    TempDir dir;
    dir.write(
        "OTHER.RES",
        file("Theirs", {{"FONT", 0, "a"}, {"FONT", 1, "b"}, {"GRAF", 0, "c"}, {"GRAF", 9, "d"}}));
    // /N42 replaces the number of each resource offered and turns off the search for a free one.
    // The first FONT and the first GRAF get 42; the second of each finds it taken and is left out,
    // while the run goes on.
    auto r = pakker(dir, {"fonts", "/a", "/Fother", "/N42"});
    EXPECT_EQ(r.body,
              "Adding resource type:FONT - number 000000042 - size 00001 bytes\n"
              "Resource type:FONT - number 42 exists - not adding\n"
              "Adding resource type:GRAF - number 000000042 - size 00001 bytes\n"
              "Resource type:GRAF - number 42 exists - not adding\n");
    // The data show which ones won: "a" and "c", the first of their type.
    EXPECT_EQ(dir.read("FONTS.RES"),
              file("Resource file created by PAKKER", {{"FONT", 42, "a"}, {"GRAF", 42, "c"}}));
}

TEST(Pakker, AddingAFileToItselfIsOneRuleForEverySpelling) {
    // An existing file is refused whatever name leads to it, a link and a
    // second hard link included; one that is not there yet is made empty.
    struct Case {
        std::vector<std::string> args;
        std::string sameAs;  // the second file as the note names it
    };
    const Case cases[] = {
        {{"fonts", "/A", "/Ffonts"}, "FONTS.RES"},
        {{"./fonts", "/A", "/Ffonts"}, "FONTS.RES"},
        {{"fonts", "/A", "/F./Fonts.res"}, "./FONTS.RES"},
        {{"fonts", "/A", "/Fsub/../fonts"}, "SUB/../FONTS.RES"},
        {{"fonts", "/A", "/Flink"}, "LINK.RES"},
        {{"link", "/A", "/Ffonts"}, "FONTS.RES"},
        {{"fonts", "/A", "/Fhard"}, "HARD.RES"},
    };
    const std::string self =
        file("Self", {{"FONT", 0, "a"}, {"FONT", 1, "bb"}, {"GRAF", 0, "ccc"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        TempDir dir;
        ::mkdir(dir.file("sub").c_str(), 0755);
        dir.write("fonts.res", self);
        ASSERT_EQ(::symlink("fonts.res", dir.file("LINK.RES").c_str()), 0);
        ASSERT_EQ(::link(dir.file("fonts.res").c_str(), dir.file("HARD.RES").c_str()), 0);
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.body, "");
        std::string named = c.args[0] == "link"      ? "LINK.RES"
                            : c.args[0] == "./fonts" ? "./FONTS.RES"
                                                     : "FONTS.RES";
        EXPECT_EQ(r.err, "Nichts hinzugef\x81gt; " + named + " bleibt, wie sie war: " + c.sameAs +
                             " ist dieselbe Datei.\n");
        EXPECT_EQ(dir.read("fonts.res"), self);
        EXPECT_EQ(dir.list(),
                  (std::vector<std::string>{"HARD.RES", "LINK.RES", "fonts.res", "sub"}));
    }
    // Not there yet, the resource file is the second file too: the new,
    // empty file, by any name for it.
    const std::vector<std::vector<std::string>> newFiles = {
        {"fonts", "/A", "/Ffonts"},
        {"./fonts", "/A", "/Ffonts"},
        {"fonts", "/A", "/F./fonts.res"},
        {"sub/fonts", "/A", "/Fsub/../sub/fonts"},
    };
    for (const auto& args : newFiles) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        TempDir dir;
        ::mkdir(dir.file("sub").c_str(), 0755);
        auto r = pakker(dir, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.err, "");
        const std::string made = args[0] == "sub/fonts" ? "sub/FONTS.RES" : "FONTS.RES";
        EXPECT_EQ(dir.read(made), header("Resource file created by PAKKER", 0));
    }
}

TEST(Pakker, AddThatStopsAtASourceThatEndsEarlyAddsNothing) {
    // The second resource claims 50 bytes, but only 3 follow: the add stops
    // there, and the resource file stays as it was (or is not made).
    const std::string other =
        header("x", 2) + entry("FONT", 0, "a") + "GRAF" + le32(0) + le16(50) + "abc";
    const std::string mine = file("Mine", {{"DATA", 1, "m"}});
    // Both states are needed: an existing file must come through unchanged, and a file that did
    // not exist must not be there afterwards.
    for (bool existed : {false, true}) {
        TempDir dir;
        dir.write("OTHER.RES", other);
        if (existed)
            dir.write("fonts.res", mine);
        auto r = pakker(dir, {"fonts", "/A", "/Fother"});
        EXPECT_EQ(r.status, 1);
        // The first resource is announced although it is not kept in the end. The second fails
        // before its line is printed.
        EXPECT_EQ(r.body,
                  "Adding resource type:FONT - number 000000000 - size 00001 bytes\n"
                  "Error reading resource data\n");
        if (existed) {
            EXPECT_EQ(dir.read("fonts.res"), mine);
            // \x81 is ü in CP437; the escape ends there because g is no hex digit. The message
            // says that nothing was added and that the file stays as it was. It names the file in
            // upper case although it is fonts.res on disk.
            EXPECT_EQ(r.err, "Nichts hinzugef\x81gt; FONTS.RES bleibt, wie sie war.\n");
            EXPECT_EQ(dir.list(), (std::vector<std::string>{"OTHER.RES", "fonts.res"}));
        } else {
            // The message for a file that did not exist: it is not created.
            EXPECT_EQ(r.err, "Nichts hinzugef\x81gt; FONTS.RES wird nicht angelegt.\n");
            EXPECT_EQ(dir.list(), std::vector<std::string>{"OTHER.RES"});
        }
    }
}

// /T and /N each narrow the choice, and a switch that is not given lets everything through.
TEST(Pakker, ExtractSelectsByTypeAndNumber) {
    struct Case {
        std::vector<std::string> switches;
        std::vector<Entry> extracted;
    };
    // Chosen so that the filters differ: number 1 occurs under three types, one resource is empty,
    // and "font" differs from "FONT" in case only.
    std::vector<Entry> all = {{"FONT", 0, "f0"},
                              {"GRAF", 1, "g1"},
                              {"FONT", 1, "f1"},
                              {"NULL", 1, ""},
                              {"font", 0, "lower"}};
    // /N1 alone picks GRAF, FONT and NULL, whatever the type. /N-1 has the same effect as no /N.
    // The type is matched by case, unlike the switch letters and file names. A type that does not
    // occur is no error and gives a file with no entries.
    const Case cases[] = {
        {{}, all},
        {{"/TFONT"}, {all[0], all[2]}},
        {{"/N1"}, {all[1], all[2], all[3]}},
        {{"/TFONT", "/N1"}, {all[2]}},
        {{"/tfont"}, {all[4]}},
        {{"/TPDRV"}, {}},
        {{"/N-1"}, all},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", file("All", all));
        // The old file must be replaced under its own spelling, without a second file OUT.RES
        // beside it.
        dir.write("out.res", "an older file of that name");
        std::vector<std::string> args = {"fonts", "/E", "/Fout"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        auto r = pakker(dir, args);
        std::string expected;
        for (const auto& e : c.extracted) {
            char line[100];
            // Builds the expected line with the same padding as the program: nine digits for the
            // number, five for the size. With a type of four letters it fits well into the 100
            // bytes.
            std::snprintf(line, sizeof line,
                          "Extracting resource type:%s - number %09u - size %05zu bytes\n",
                          e.type.c_str(), e.number, e.data.size());
            expected += line;
        }
        expected += std::to_string(c.extracted.size()) + " resource(s) extracted\n";
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, expected);
        // The extracted resources keep their numbers and their order, and the file gets its own
        // fixed description.
        EXPECT_EQ(dir.read("out.res"), file("Extracted resource", c.extracted));
        EXPECT_EQ(dir.read("FONTS.RES"), file("All", all));
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "out.res"}));
    }
}

TEST(Pakker, ExtractRefusesADestinationItMustNotReplace) {
    // The resource file itself by any name, a read-only file, a directory
    // and a FIFO are never replaced by the new file.
    struct Case {
        std::string second;
        std::string body;
    };
    const Case cases[] = {
        {"/Ffonts.res", "Error creating FONTS.RES\n"},
        {"/F./fonts", "Error creating ./FONTS.RES\n"},
        {"/Flink", "Error creating LINK.RES\n"},
        {"/Fhard", "Error creating HARD.RES\n"},
        {"/Fro", "Error creating RO.RES\n"},
        {"/Fdir", "Error creating DIR.RES\n"},
        {"/Ffifo", "Error creating FIFO.RES\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", sampleFile());
        ASSERT_EQ(::symlink("FONTS.RES", dir.file("LINK.RES").c_str()), 0);
        ASSERT_EQ(::link(dir.file("FONTS.RES").c_str(), dir.file("HARD.RES").c_str()), 0);
        dir.write("RO.RES", header("read-only", 0));
        ::chmod(dir.file("RO.RES").c_str(), 0444);
        ASSERT_EQ(::mkdir(dir.file("DIR.RES").c_str(), 0755), 0);
        ASSERT_EQ(::mkfifo(dir.file("FIFO.RES").c_str(), 0644), 0);
        auto r = pakker(dir, {"fonts", "/E", c.second});
        EXPECT_EQ(r.status, 1) << c.second;
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
        EXPECT_EQ(dir.read("RO.RES"), header("read-only", 0));
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"DIR.RES", "FIFO.RES", "FONTS.RES",
                                                        "HARD.RES", "LINK.RES", "RO.RES"}))
            << c.second;
    }
}

TEST(Pakker, CommandLineAsTyped) {
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::vector<std::string> files;  // in the directory afterwards
    };
    const std::string listing =
        "Description: d\n1 resource(s)\n_____________________\n"
        "Rsrc 0000 - type:DATA - nmbr:000000007 - 00001 bytes \n";
    // The first letter decides a switch, so /List is /L. Of several values for /N the last counts,
    // and -1 takes back the 7. A type is cut to four letters, so DATAXYZ finds DATA, and "+7" is
    // read as 7. In the first case the path is OTHER and the second file ".RES", which is missing,
    // so no OTHER.RES is made.
    const Case cases[] = {
        // "/F other" is two arguments: an empty second path and the resource path OTHER.
        {{"/F", "other", "/A"}, "Error opening .RES\n", {"FONTS.RES"}},
        {{"fonts", "/List"}, listing, {"FONTS.RES"}},
        {{"FONTS.RES", "/l", "/Fignored", "/TXXXX", "/N1"}, listing, {"FONTS.RES"}},
        {{"other", "fonts", "/L"}, listing, {"FONTS.RES"}},  // the last path counts
        {{"fonts", "/d", "/tDATA", "/n7", "/N-1"}, "Bad resource number\n", {"FONTS.RES"}},
        {{"fonts", "/d", "/tdata", "/n7"},
         "Resource type:data - number 7 not found\n",
         {"FONTS.RES"}},
        {{"fonts", "/d", "/tDATAXYZ", "/n+7"},
         "Resource type:DATA - number 7 deleted\n",
         {"FONTS.RES"}},
    };
    // A fresh file for each case, because the last one really deletes the resource.
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", file("d", {{"DATA", 7, "x"}}));
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(dir.list(), c.files) << c.args[0] << " " << c.args[1];
    }
}

TEST(Pakker, OnlyTheFirstCommandRuns) {
    TempDir dir;
    dir.write("FONTS.RES", file("d", {{"DATA", 0, "a"}}));
    dir.write("OTHER.RES", file("o", {{"DATA", 0, "b"}}));
    // The command carried out is /L, the later one on this line, and the delete set up before it
    // has no effect.
    auto r = pakker(dir, {"/D", "/TDATA", "/N0", "fonts", "/L"});
    EXPECT_EQ(r.body,
              "Description: d\n1 resource(s)\n_____________________\n"
              "Rsrc 0000 - type:DATA - nmbr:000000000 - 00001 bytes \n");
    // Here too the later command is the one that runs. As an extract this would have overwritten
    // OTHER.RES; as an add it reads it. DATA 0 is taken, so the new resource gets 1.
    r = pakker(dir, {"fonts", "/E", "/A", "/Fother"});
    EXPECT_EQ(r.body, "Adding resource type:DATA - number 000000001 - size 00001 bytes\n");
    EXPECT_EQ(dir.read("OTHER.RES"), file("o", {{"DATA", 0, "b"}}));
}

TEST(Pakker, DeleteNeedsANumberAndAType) {
    struct Case {
        std::vector<std::string> args;
        std::string body;
    };
    // The number is checked before the type, and both before the file: the last case lacks all
    // three and is told about the number. /N-1 counts as no number and a bare /T as no type.
    const Case cases[] = {
        {{"fonts", "/D", "/TFONT"}, "Bad resource number\n"},
        {{"fonts", "/D", "/TFONT", "/N-1"}, "Bad resource number\n"},
        {{"fonts", "/D", "/N0"}, "Bad resource type\n"},
        {{"fonts", "/D", "/N0", "/T"}, "Bad resource type\n"},
        {{"none", "/D"}, "Bad resource number\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", sampleFile());
        // A delete uses this name for its temporary file. The old content shows whether a refused
        // delete got as far as creating it.
        dir.write("FONTS.$$$", "left from before");
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
        EXPECT_EQ(dir.read("FONTS.$$$"), "left from before");  // nothing touched
    }
}

TEST(Pakker, DeleteOfAMissingResourceChangesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string body;
    };
    // "/TAB" is a type of two letters, shown right-aligned in four places. 4294967294 is 2^32 - 2,
    // one below the value that -1 has in 32 bits, and it is still taken as an ordinary number.
    const Case cases[] = {
        {{"fonts", "/D", "/TFONT", "/N5"}, "Resource type:FONT - number 5 not found\n"},
        {{"fonts", "/D", "/tfont", "/N0"}, "Resource type:font - number 0 not found\n"},
        {{"fonts", "/D", "/TAB", "/N4294967294"},
         "Resource type:  AB - number 4294967294 not found\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("fonts.res", sampleFile());
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("fonts.res"), sampleFile());
        // A search that finds nothing must not leave a temporary file or a second file in upper
        // case.
        EXPECT_EQ(dir.list(), std::vector<std::string>{"fonts.res"});
    }
}

TEST(Pakker, DeleteWritesAFreshFileWithoutStaleBytes) {
    TempDir dir;
    // Stale bytes behind the last entry, two equal entries, a size-0 resource,
    // a description without zero byte.
    std::vector<Entry> entries = {{"FONT", 0, fontA},
                                  {"NULL", 3, ""},
                                  {"GRAF", 2, "first"},
                                  {"FONT", 1, "b"},
                                  {"GRAF", 2, "second"}};
    // 65 letters fill the field with no room for a zero, so a delete that copied the description
    // as a zero-terminated string would change the file.
    std::string description(65, 'Q');
    std::string original = "PAKKRSRC" + description + le16(5);
    for (const auto& e : entries) original += entry(e.type, e.number, e.data);
    original += "stale stale stale";
    dir.write("fonts.res", original);
    ::chmod(dir.file("fonts.res").c_str(), 0600);
    dir.write("FONTS.$$$", "left from before");

    // The argument "Fonts" matches neither the spelling on disk nor that of the temporary file.
    // Both must still be found or formed.
    auto r = pakker(dir, {"Fonts", "/D", "/TGRAF", "/N2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.body, "Resource type:GRAF - number 2 deleted\n");
    // One of the two equal GRAF 2 entries goes, the first in the file. The count falls from 5 to
    // 4, the empty NULL entry is copied, and the stale bytes are not.
    std::string expected = "PAKKRSRC" + description + le16(4) + entry("FONT", 0, fontA) +
                           entry("NULL", 3, "") + entry("FONT", 1, "b") +
                           entry("GRAF", 2, "second");
    EXPECT_EQ(dir.read("fonts.res"), expected);
    // Adds up the size by hand, 75 + 825 + 10 + 11 + 16 = 937, as a check that does not rest on
    // the helpers that built the string.
    EXPECT_EQ(expected.size(), 75u + (10 + 815) + 10 + (10 + 1) + (10 + 6));
    // The FONTS.$$$ that lay there before is gone too: the delete has used that name and moved the
    // file into place.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"fonts.res"});
    struct stat st;
    ASSERT_EQ(::stat(dir.file("fonts.res").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replaced file keeps its permissions

    // The same command again now meets the second of the equal entries.
    r = pakker(dir, {"fonts", "/D", "/TGRAF", "/N2"});
    EXPECT_EQ(r.body, "Resource type:GRAF - number 2 deleted\n");
    // A resource of size 0 is ten bytes of entry head and can be deleted like any other.
    r = pakker(dir, {"fonts", "/D", "/TNULL", "/N3"});
    EXPECT_EQ(r.body, "Resource type:NULL - number 3 deleted\n");
    EXPECT_EQ(dir.read("fonts.res"),
              "PAKKRSRC" + description + le16(2) + entry("FONT", 0, fontA) + entry("FONT", 1, "b"));
}

TEST(Pakker, DeleteWhoseCopyFailsKeepsTheOriginal) {
    TempDir dir;
    // The directory says 3, but the third entry is cut short.
    std::string original = header("d", 3) + entry("FONT", 0, "a") + entry("FONT", 1, "b") + "FON";
    dir.write("FONTS.RES", original);
    // The resource to delete is whole and comes first. The run fails later, while the entries
    // behind it are copied, and the original must not have been replaced by then.
    auto r = pakker(dir, {"fonts", "/D", "/TFONT", "/N0"});
    EXPECT_EQ(r.body, "Error reading FONTS.RES\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("FONTS.RES"), original);
    // The half-filled FONTS.$$$ has been removed again.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FONTS.RES"});
}

TEST(Pakker, FilesThatCannotBeCreated) {
    TempDir dir;
    dir.write("FONTS.RES", sampleFile());
    ::mkdir(dir.file("FONTS.$$$").c_str(), 0755);
    // A directory now has the name of the temporary file, so the file cannot be created, and the
    // original has not been touched at that point.
    auto r = pakker(dir, {"fonts", "/D", "/TFONT", "/N0"});
    EXPECT_EQ(r.body, "Error creating FONTS.$$$\n");
    EXPECT_EQ(r.status, 1);
    r = pakker(dir, {"fonts", "/E", "/Fmissing/out"});
    EXPECT_EQ(r.body, "Error creating MISSING/OUT.RES\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
    // The directory FONTS.$$$ is not the program's own and stays.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.$$$", "FONTS.RES"}));
}

TEST(Pakker, ADirectoryThatTakesNoNewFileIsRefusedAndNothingIsWrittenInPlace) {
    // Written in place, the file would be half-changed by a failure part-way:
    // add and extract refuse, and both files stay as they were.
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::string err;
    };
    const std::string because =
        " bleibt, wie sie war: daneben l\x84\xe1t sich keine Datei anlegen (keine Berechtigung).\n";
    const Case cases[] = {
        {{"fonts", "/A", "/Fother"}, "", "Nichts hinzugef\x81gt; FONTS.RES" + because},
        {{"fonts", "/E", "/Fout", "/TGRAF"},
         "Error creating OUT.RES\n",
         "Nichts entpackt; OUT.RES" + because},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        TempDir dir;
        dir.write("FONTS.RES", sampleFile());
        dir.write("OUT.RES", header("older", 0));
        dir.write("OTHER.RES", file("o", {{"DATA", 9, "d"}}));
        // The program runs as a user who may write the files but not the
        // directory; for root that is another user, as root may write anywhere.
        std::vector<std::string> command = {testsupport::programPath("pakker")};
        command.insert(command.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        if (::geteuid() == 0) {
            for (const char* name : {"FONTS.RES", "OUT.RES", "OTHER.RES"})
                ASSERT_EQ(::chown(dir.file(name).c_str(), 65534, 65534), 0);
            command.insert(command.begin(),
                           {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        } else {
            ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        }
        testsupport::RunOptions options;
        options.args = {"-c", "exec \"$@\"", "sh"};
        options.args.insert(options.args.end(), command.begin(), command.end());
        auto run = testsupport::runProgram("/bin/sh", dir.path(), options);
        ::chmod(dir.path().c_str(), 0755);
        auto r = split(run.exitStatus, run.out, run.err);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("OUT.RES"), header("older", 0));
        EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "OTHER.RES", "OUT.RES"}));
    }
}

TEST(Pakker, DeleteWhoseRenameFailsKeepsTheOriginal) {
    TempDir dir;
    // The temporary name is cut at the first dot, so FAR.$$$ lies here while
    // the resource file lies on another file system, where no rename reaches.
    std::string far = "/dev/shm/zelkora-far-XXXXXX";
    // rename does not work across file systems, so the two places need different device numbers.
    struct stat here, there;
    // mkdtemp stands last, so the directory is made only when the other conditions hold and
    // nothing is left behind by a skip. It writes the chosen name into `far`.
    if (::stat("/dev/shm", &there) != 0 || ::stat(dir.path().c_str(), &here) != 0 ||
        here.st_dev == there.st_dev || ::mkdtemp(far.data()) == nullptr) {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    // The link brings the far directory in under a name with a dot: the resource file lies behind
    // it, and the temporary name FAR.$$$ is formed here in front of it.
    ASSERT_EQ(::symlink(far.c_str(), dir.file("far.d").c_str()), 0);
    dir.write("far.d/fonts.res", sampleFile());
    auto r = pakker(dir, {"far.d/fonts", "/D", "/TFONT", "/N0"});
    // The content is read before the cleanup below. That directory lies outside the TempDir, so
    // the test has to remove it itself, and it does so before the checks.
    std::string left = dir.read("far.d/fonts.res");
    ::unlink((far + "/fonts.res").c_str());
    ::rmdir(far.c_str());
    EXPECT_EQ(r.body, "Error renaming FAR.$$$\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(left, sampleFile());
    // The copy was finished, but it could not be moved into place, so FAR.$$$ is removed.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"far.d"});
}

TEST(Pakker, DeleteUnderAUmaskThatMakesNewFilesReadOnlyLeavesNoTemporaryFile) {
    // With the owner's write bit masked, FONTS.$$$ is made read-only and cannot
    // be opened for the copy: the delete fails, and the file it made goes again.
    TempDir dir;
    dir.write("FONTS.RES", sampleFile());
    testsupport::RunOptions options;
    // A file created with 0666 under this umask gets 0400: the owner may read it but not write. $0
    // is the program and "$@" its arguments, so exec runs it with the umask in force.
    options.args = {"-c",
                    "umask 0277 && exec \"$0\" \"$@\"",
                    testsupport::programPath("pakker"),
                    "fonts",
                    "/D",
                    "/TFONT",
                    "/N0"};
    auto run = testsupport::runProgram("/bin/sh", dir.path(), options);
    auto r = split(run.exitStatus, run.out);
    // The message names the temporary file and not FONTS.RES, which shows how far the delete got.
    EXPECT_EQ(r.body, "Error opening FONTS.$$$\n") << run.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("FONTS.RES"), sampleFile());
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FONTS.RES"});
}

TEST(Pakker, ResourceDataCutShort) {
    // The last resource claims 50 bytes, but only 3 follow.
    std::string original =
        header("d", 2) + entry("DATA", 0, "a") + "DATA" + le32(1) + le16(50) + "abc";
    struct Case {
        std::vector<std::string> args;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {{"fonts", "/E", "/Fout"},
         "Extracting resource type:DATA - number 000000000 - size 00001 bytes\n"
         "Error reading resource data\n"
         "1 resource(s) extracted\n",
         1},
        {{"fonts", "/D", "/TDATA", "/N0"},
         "Error reading resource data\nError reading FONTS.RES\n",
         1},
        {{"fonts", "/L"},
         "Description: d\n2 resource(s)\n_____________________\n"
         "Rsrc 0000 - type:DATA - nmbr:000000000 - 00001 bytes \n"
         "Rsrc 0001 - type:DATA - nmbr:000000001 - 00050 bytes \n",
         0},
    };
    // An extract that fails part-way leaves an older file of its
    // destination's name as it was.
    const std::string older = file("older", {{"OLD", 3, "o"}});
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("FONTS.RES", original);
        dir.write("OUT.RES", older);
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.body, c.body) << c.args[1];
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(dir.read("FONTS.RES"), original);
        EXPECT_EQ(dir.read("OUT.RES"), older) << c.args[1];
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "OUT.RES"})) << c.args[1];
    }
}

TEST(Pakker, DeleteWhoseTempNameIsTheFileItselfIsRefused) {
    TempDir dir;
    dir.write("X.$$$", sampleFile());
    // The name has an extension, so no .RES is added. Its temporary name would be X.$$$ as well,
    // and creating that would wipe the file before it is copied.
    auto r = pakker(dir, {"x.$$$", "/D", "/TFONT", "/N0"});
    EXPECT_EQ(r.body, "Error creating X.$$$\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("X.$$$"), sampleFile());

    // No resource file at all under that name: it cannot be opened, and it stays.
    dir.write("NOTES.$$$", "my notes\n");
    // The same clash of names, but a different message: the file is opened and its signature
    // checked before the temporary name comes into play.
    r = pakker(dir, {"notes.$$$", "/D", "/TFONT", "/N0"});
    EXPECT_EQ(r.body, "Error opening NOTES.$$$\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("NOTES.$$$"), "my notes\n");
}

TEST(Pakker, FailedWritesLeaveAValidFile) {
    // Delete: the temporary file hits the size limit while the copy runs.
    {
        TempDir dir;
        std::string original = file("big", {{"DATA", 0, pattern(2000, 'a')},
                                            {"DATA", 1, pattern(2000, 'b')},
                                            {"DATA", 2, pattern(2000, 'c')}});
        dir.write("FONTS.RES", original);
        auto r = pakkerLimited(dir, {"fonts", "/D", "/TDATA", "/N0"}, 3000);
        EXPECT_EQ(r.body, "Error writing resource data\nError reading FONTS.RES\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("FONTS.RES"), original);
        EXPECT_EQ(dir.list(), std::vector<std::string>{"FONTS.RES"});
    }
    // Extract: the new file hits the limit with the second resource. A file
    // of the destination's name stays as it was; where there was none, the
    // new file holds the resource extracted before, valid.
    for (bool existed : {true, false}) {
        TempDir dir;
        std::string original =
            file("big", {{"DATA", 0, pattern(2000, 'a')}, {"DATA", 1, pattern(2000, 'b')}});
        const std::string older = file("older", {{"OLD", 3, pattern(500, 'o')}});
        dir.write("FONTS.RES", original);
        if (existed)
            dir.write("OUT.RES", older);
        auto r = pakkerLimited(dir, {"fonts", "/E", "/Fout"}, 3000);
        EXPECT_EQ(r.body,
                  "Extracting resource type:DATA - number 000000000 - size 02000 bytes\n"
                  "Error writing resource data\n"
                  "1 resource(s) extracted\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("FONTS.RES"), original);
        const std::string valid = file("Extracted resource", {{"DATA", 0, pattern(2000, 'a')}});
        if (existed) {
            EXPECT_EQ(dir.read("OUT.RES"), older);
        } else {
            EXPECT_EQ(dir.read("OUT.RES").substr(0, valid.size()), valid);
        }
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "OUT.RES"}));
    }
    // Add: the new file hits the limit with the third resource; the resource
    // file stays as it was and no new file is left.
    for (bool existed : {true, false}) {
        TempDir dir;
        std::string mine = file("mine", {{"DATA", 0, pattern(100, 'm')}});
        std::vector<Entry> theirs;
        for (std::uint32_t i = 0; i < 5; ++i)
            theirs.push_back({"DATA", 10 + i, pattern(1000, 'A')});
        if (existed)
            dir.write("FONTS.RES", mine);
        dir.write("OTHER.RES", file("theirs", theirs));
        // 75 + 110 + 2 * 1010 = 2205 bytes fit, the third entry would end at 3215.
        auto r = pakkerLimited(dir, {"fonts", "/A", "/Fother"}, 2600);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.body,
                  "Adding resource type:DATA - number 000000010 - size 01000 bytes\n"
                  "Adding resource type:DATA - number 000000011 - size 01000 bytes\n"
                  "Error writing resource data\n");
        if (existed) {
            EXPECT_EQ(dir.read("FONTS.RES"), mine);
            EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "OTHER.RES"}));
        } else {
            EXPECT_EQ(dir.list(), std::vector<std::string>{"OTHER.RES"});
        }
    }
}

TEST(Pakker, AddWritesOverStaleBytesAsEver) {
    // Bytes behind the last entry are no content: the add writes its entries
    // over them, and the rest stays behind the count as before.
    TempDir dir;
    const std::string valid = file("mine", {{"DATA", 0, "m"}});
    dir.write("FONTS.RES", valid + std::string(40, 's'));
    dir.write("ONE.RES", file("one", {{"DATA", 0, "z"}}));
    auto r = pakker(dir, {"fonts", "/A", "/Fone"});
    EXPECT_EQ(r.body, "Adding resource type:DATA - number 000000001 - size 00001 bytes\n");
    EXPECT_EQ(r.status, 0);
    // The new entry takes 10 + 1 = 11 bytes, so 29 of the 40 stale bytes are left and the file
    // keeps its length of 126.
    EXPECT_EQ(dir.read("FONTS.RES"),
              file("mine", {{"DATA", 0, "m"}, {"DATA", 1, "z"}}) + std::string(40 - 11, 's'));
}

}  // namespace

namespace {

// The README's worked example, on the sample file it names.
TEST(Pakker, ReadmeExample) {
    TempDir dir;
    // A copy is used, so the commands cannot change the fixture itself.
    dir.write("sample.res",
              testsupport::readFile(testsupport::sourcePath("tests/fixtures/resource/sample.res")));
    // FONTS.RES does not exist yet, so the add creates it. No number is taken, and all four
    // resources keep theirs.
    auto r = pakker(dir, {"fonts", "/A", "/Fsample"});
    EXPECT_EQ(r.body,
              "Adding resource type:FONT - number 000000000 - size 00815 bytes\n"
              "Adding resource type:FONT - number 000000001 - size 00815 bytes\n"
              "Adding resource type:GRAF - number 000000000 - size 00140 bytes\n"
              "Adding resource type:PDRV - number 000000002 - size 00090 bytes\n");
    r = pakker(dir, {"fonts", "/L"});
    EXPECT_EQ(r.body,
              "Description: Resource file created by PAKKER\n"
              "4 resource(s)\n"
              "_____________________\n"
              "Rsrc 0000 - type:FONT - nmbr:000000000 - 00815 bytes Helvetica 12pt #7\n"
              "Rsrc 0001 - type:FONT - nmbr:000000001 - 00815 bytes Courier 10pt #1\n"
              "Rsrc 0002 - type:GRAF - nmbr:000000000 - 00140 bytes Logo\n"
              "Rsrc 0003 - type:PDRV - nmbr:000000002 - 00090 bytes Laser printer\n");
    // The new file's name is completed to JUSTFONT.RES. The delete that follows works on FONTS.RES
    // and leaves this one alone.
    r = pakker(dir, {"fonts", "/E", "/Fjustfont", "/TFONT"});
    EXPECT_EQ(r.body,
              "Extracting resource type:FONT - number 000000000 - size 00815 bytes\n"
              "Extracting resource type:FONT - number 000000001 - size 00815 bytes\n"
              "2 resource(s) extracted\n");
    r = pakker(dir, {"fonts", "/D", "/TGRAF", "/N0"});
    EXPECT_EQ(r.body, "Resource type:GRAF - number 0 deleted\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "JUSTFONT.RES", "sample.res"}));
    // 75 + 2 * (10 + 815) + (10 + 90) bytes: the fonts and the printer driver.
    EXPECT_EQ(dir.read("FONTS.RES").size(), 1825u);
    // 75 + 2 * (10 + 815) bytes: the two fonts and nothing else.
    EXPECT_EQ(dir.read("JUSTFONT.RES").size(), 1725u);
}

}  // namespace

namespace {

// The resources of the sample file as the tests above build it.
const std::vector<Entry> sampleEntries = {{"FONT", 0, fontA},
                                          {"FONT", 1, fontB},
                                          {"GRAF", 0, textData(102, "Logo", 140)},
                                          {"IFMT", 5, textData(58, "Format A", 122)},
                                          {"ZZZZ", 4000000000u, "abc"}};

TEST(Pakker, NamesAreTakenWhole) {
    // Names longer than 8.3 are no longer cut, so two of them stay two files.
    TempDir dir;
    dir.write("S.RES", sampleFile());
    // The two names agree in their first ten characters. If they were cut to eight, the second
    // extract would overwrite the first.
    auto r = pakker(dir, {"s", "/E", "/Fsatellite_fonts", "/TFONT"});
    EXPECT_EQ(r.status, 0);
    r = pakker(dir, {"s", "/E", "/Fsatellite_graphics", "/TGRAF"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"S.RES", "SATELLITE_FONTS.RES", "SATELLITE_GRAPHICS.RES"}));
    EXPECT_EQ(dir.read("SATELLITE_FONTS.RES"),
              file("Extracted resource", {sampleEntries[0], sampleEntries[1]}));
    EXPECT_EQ(dir.read("SATELLITE_GRAPHICS.RES"), file("Extracted resource", {sampleEntries[2]}));

    // Existing files of long names, in any letter case, with their whole extension.
    struct Case {
        std::string onDisk;
        std::string arg;
        std::string other;   // a name that was the same file when cut to 8.3
        std::string missed;  // the message for it
    };
    // Each `other` differs from the real name only in what a cut to 8.3 would drop: the sixteenth
    // letter, or the end of the extension. It must now be reported as missing.
    const Case cases[] = {
        {"longresourcename.res", "longresourcename", "longresourcenamf",
         "Error opening LONGRESOURCENAMF.RES\n"},
        {"fonts.data", "FONTS.DATA", "fonts.dat", "Error opening FONTS.DAT\n"},
        {"Archive.2026.Res", "archive.2026.res", "archive.2026.r",
         "Error opening ARCHIVE.2026.R\n"},
        {"FONTS.RES", "fonts", "fonts.r", "Error opening FONTS.R\n"},  // an 8.3 name as ever
    };
    for (const auto& c : cases) {
        TempDir d;
        d.write(c.onDisk, sampleFile());
        r = pakker(d, {c.arg, "/L"});
        EXPECT_EQ(r.status, 0) << c.arg;
        EXPECT_EQ(r.body.substr(0, 26), "Description: Sample fonts\n") << c.arg;
        // A delete creates, renames and removes files, so it tests the long name harder than a
        // list does. Afterwards the file must still have its spelling on disk.
        r = pakker(d, {c.arg, "/D", "/TZZZZ", "/N4000000000"});
        EXPECT_EQ(r.body, "Resource type:ZZZZ - number 4000000000 deleted\n") << c.arg;
        // The last sample entry is ZZZZ, the one just deleted.
        EXPECT_EQ(d.read(c.onDisk),
                  file("Sample fonts", {sampleEntries.begin(), sampleEntries.end() - 1}));
        EXPECT_EQ(d.list(), std::vector<std::string>{c.onDisk});
        r = pakker(d, {c.other, "/L"});
        EXPECT_EQ(r.body, c.missed);
        EXPECT_EQ(r.status, 1);
    }
}

TEST(Pakker, AnAbsolutePathAsTheFirstArgumentIsAPath) {
    TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    dir.write("sub/S.RES", sampleFile());
    dir.write("OTHER.RES", file("o", {{"DATA", 9, "d"}}));
    const std::string abs = dir.file("sub/S.RES");
    struct Case {
        std::vector<std::string> args;
        std::string body;
    };
    // The cases run in order in one directory and build on each other: the third deletes the DATA
    // 9 that the second has added, and the fourth still finds the GRAF.
    const Case cases[] = {
        {{abs, "/L"}, "Description: Sample fonts\n"},
        // The directory found in any case; the second character 'a' no /A.
        {{dir.path() + "/SUB/s", "/A", "/Fother"},
         "Adding resource type:DATA - number 000000009 - size 00001 bytes\n"},
        {{abs, "/D", "/TDATA", "/N9"}, "Resource type:DATA - number 9 deleted\n"},
        {{abs, "/E", "/Fout", "/TGRAF"},
         "Extracting resource type:GRAF - number 000000000 - size 00140 bytes\n"},
        // A new file in an existing directory.
        {{dir.file("sub/new"), "/A", "/F" + dir.file("OTHER.RES")},
         "Adding resource type:DATA - number 000000009 - size 00001 bytes\n"},
        // The old way, with a leading backslash, still works.
        {{"\\" + dir.path().substr(1) + "\\sub\\s", "/D", "/TFONT", "/N1"},
         "Resource type:FONT - number 1 deleted\n"},
    };
    for (const auto& c : cases) {
        auto r = pakker(dir, c.args);
        // Only the start is compared, since some of the commands print further lines.
        EXPECT_EQ(r.body.substr(0, c.body.size()), c.body) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args[1];
    }
    // What remains after the whole series: DATA 9 came and went, and FONT 1 was deleted through
    // the backslash path.
    EXPECT_EQ(dir.read("sub/S.RES"), file("Sample fonts", {sampleEntries[0], sampleEntries[2],
                                                           sampleEntries[3], sampleEntries[4]}));
    EXPECT_EQ(dir.read("sub/NEW.RES"), file("Resource file created by PAKKER", {{"DATA", 9, "d"}}));
    // A switch stays a switch: no directory "/Fsub" nor "/A" is there.
    auto r = pakker(dir, {"/Fsub/x", "/A"});
    // With both arguments read as switches there is no path, so the help appears.
    EXPECT_EQ(r.body.substr(0, 10), "Arguments:");
    // OUT.RES comes from the extract above. There is no X.RES, so "/Fsub/x" was not used as a file
    // to add to.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"OTHER.RES", "OUT.RES", "sub"}));
}

TEST(Pakker, AFailedStandardOutputEndsWithStatusOne) {
    TempDir dir;
    dir.write("FONTS.RES", sampleFile());
    dir.write("OTHER.RES", file("o", {{"DATA", 9, "d"}}));
    const std::vector<std::vector<std::string>> cases = {
        {},  // the help text
        {"--help"},
        {"fonts", "/L"},
        {"fonts"},  // "Nothing to do."
        {"fonts", "/E", "/Fout"},
        {"fonts", "/D", "/TGRAF", "/N0"},
        {"fonts", "/A", "/Fother"},
    };
    for (const auto& args : cases) {
        testsupport::RunOptions options;
        options.args = args;
        options.stdoutPath = "/dev/full";
        auto run = testsupport::runProgram(testsupport::programPath("pakker"), dir.path(), options);
        EXPECT_EQ(run.exitStatus, 1) << (args.empty() ? "" : args[0]) << " " << args.size();
    }
    // The commands themselves did their work.
    EXPECT_EQ(dir.read("OUT.RES"), file("Extracted resource", sampleEntries));
    EXPECT_EQ(dir.read("FONTS.RES"), file("Sample fonts", {sampleEntries[0],
                                                           sampleEntries[1],
                                                           sampleEntries[3],
                                                           sampleEntries[4],
                                                           {"DATA", 9, "d"}}));
}

TEST(Pakker, AResourceFileThatIsALinkHasItsFileReplaced) {
    struct Case {
        std::vector<std::string> args;
        std::string target;  // the file the link names, afterwards
    };
    // The link is the resource file of an add and of a delete, and then the output of an extract.
    // In each case the new content must arrive in store/fonts.res.
    const Case cases[] = {
        {{"fonts", "/A", "/Fother"},
         file("Sample fonts", {sampleEntries[0],
                               sampleEntries[1],
                               sampleEntries[2],
                               sampleEntries[3],
                               sampleEntries[4],
                               {"DATA", 9, "d"}})},
        {{"fonts", "/D", "/TFONT", "/N0"},
         file("Sample fonts",
              {sampleEntries[1], sampleEntries[2], sampleEntries[3], sampleEntries[4]})},
        {{"other", "/E", "/Ffonts"}, file("Extracted resource", {{"DATA", 9, "d"}})},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ::mkdir(dir.file("store").c_str(), 0755);
        dir.write("store/fonts.res", sampleFile());
        ::chmod(dir.file("store/fonts.res").c_str(), 0640);
        // A relative target is resolved from the directory the link lies in, so it leads to store/
        // below the TempDir.
        ASSERT_EQ(::symlink("store/fonts.res", dir.file("FONTS.RES").c_str()), 0);
        dir.write("OTHER.RES", file("o", {{"DATA", 9, "d"}}));
        auto r = pakker(dir, c.args);
        EXPECT_EQ(r.status, 0) << c.args[1] << r.out;
        EXPECT_EQ(dir.read("store/fonts.res"), c.target) << c.args[1];
        // readlink writes no zero at the end. The zeroed buffer and the one byte held back make
        // sure that the text is terminated.
        char target[64] = {};
        // If the link had been replaced by a plain file, readlink would fail and return -1.
        EXPECT_GT(::readlink(dir.file("FONTS.RES").c_str(), target, sizeof target - 1), 0);
        EXPECT_STREQ(target, "store/fonts.res");
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"FONTS.RES", "OTHER.RES", "store"}));
        struct stat st;
        ASSERT_EQ(::stat(dir.file("store/fonts.res").c_str(), &st), 0);
        // A new file that takes the place of the old one must be given its mode, or it would end
        // up with that of a newly made file.
        EXPECT_EQ(st.st_mode & 0777, 0640u) << c.args[1];
    }
}

// Commands that replace a file as a whole (the resource file, or the
// extract's destination), each with the directory it starts from.
struct Replacing {
    const char* what;
    std::vector<std::string> args;
    // Called on a new directory for each run, so it has to build the whole starting state itself.
    std::function<void(TempDir&)> setup;
};

std::vector<Replacing> replacingCommands() {
    std::vector<Entry> theirs;
    for (std::uint32_t i = 0; i < 8; ++i)
        theirs.push_back({"DATA", i, pattern(300 + i, static_cast<char>('A' + i))});
    const std::string other = file("theirs", theirs);
    return {
        {"add into an existing file",
         {"fonts", "/A", "/Fother"},
         [other](TempDir& d) {
             d.write("FONTS.RES", sampleFile());
             d.write("OTHER.RES", other);
         }},
        {"add into a new file",
         {"new", "/A", "/Fother"},
         [other](TempDir& d) { d.write("OTHER.RES", other); }},
        {"delete",
         {"other", "/D", "/TDATA", "/N0"},
         [other](TempDir& d) { d.write("OTHER.RES", other); }},
        {"extract over an existing file",
         {"other", "/E", "/Fout"},
         [other](TempDir& d) {
             d.write("OTHER.RES", other);
             d.write("OUT.RES", sampleFile());
         }},
    };
}

TEST(Pakker, AFailedWriteChangesNothing) {
    // Every write, close and rename of a run failed in turn: a failed add,
    // delete or extract leaves exactly the files there were, and nothing else.
    for (const auto& c : replacingCommands()) {
        SCOPED_TRACE(c.what);
        testsupport::RunOptions options;
        options.args = c.args;
        // Names the kinds of calls to be failed. close and rename belong to it because an error
        // may show up only there, after the last write has seemed to succeed.
        options.env["ZELKORA_FAIL_CALLS"] = "write,close,rename";
        auto sweep =
            testsupport::sweepWriteFaults(testsupport::programPath("pakker"), c.setup, options);
        // Guards against a sweep that tests nothing: with no calls caught, the loop below would
        // have no runs and pass.
        ASSERT_GT(sweep.writes, 3);
        // The undisturbed command must change the files, or "nothing changed" would hold for the
        // failed runs in any case.
        ASSERT_NE(sweep.good, sweep.before);
        EXPECT_EQ(sweep.goodResult.exitStatus, 0);
        for (const auto& run : sweep.runs) {
            SCOPED_TRACE("call " + std::to_string(run.failAt));
            EXPECT_EQ(run.result.exitStatus, 1) << run.result.out;
            // The whole state is compared, so a leftover temporary file fails the test just as
            // changed content does.
            EXPECT_EQ(run.after, sweep.before);
        }
    }
}

TEST(Pakker, AnExtractWhoseNewFileFailsToCloseLeavesNoFile) {
    // Where no file was, a failed extract leaves what it wrote; but after a
    // close that reported an error nobody knows what that is.
    testsupport::RunOptions options;
    options.args = {"other", "/E", "/Fout"};
    options.env["ZELKORA_FAIL_CALLS"] = "close";
    auto sweep = testsupport::sweepWriteFaults(
        testsupport::programPath("pakker"), [](TempDir& d) { d.write("OTHER.RES", sampleFile()); },
        options);
    ASSERT_GT(sweep.writes, 0);
    EXPECT_EQ(sweep.goodResult.exitStatus, 0);
    for (const auto& run : sweep.runs) {
        SCOPED_TRACE("close " + std::to_string(run.failAt));
        EXPECT_EQ(run.result.exitStatus, 1);
        EXPECT_NE(run.result.out.find("Error writing resource data\n"), std::string::npos);
        EXPECT_EQ(run.result.err, "Nichts entpackt; OUT.RES wird nicht angelegt.\n");
        EXPECT_EQ(run.after, sweep.before);
    }
}

TEST(Pakker, AnInterruptedCommandChangesNothingAndLeavesNoTemporaryFile) {
    // SIGINT, SIGTERM and SIGHUP, raised in place of each write to a file in
    // turn: pakker dies of the signal and leaves the directory as it was.
    const std::string pakkerPath = testsupport::programPath("pakker");
    for (const auto& c : replacingCommands()) {
        testsupport::RunOptions options;
        options.args = c.args;
        long writes = 0;
        {
            TempDir dir;
            c.setup(dir);
            // A run with 0 in place of a write's number, made to learn how many writes the command
            // does. The loop below then goes through them from 1 to that number.
            testsupport::runWithWriteFault(pakkerPath, dir.path(), options, 0, &writes);
        }
        // With no writes counted, the loop over k would not run at all and the test would pass
        // without a check.
        ASSERT_GT(writes, 3) << c.what;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            for (long k = 1; k <= writes; ++k) {
                SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig) +
                             " at write " + std::to_string(k));
                TempDir dir;
                c.setup(dir);
                const auto before = testsupport::snapshot(dir.path());
                const auto names = dir.list();
                // A copy, so that the signal set for this run does not stay in the options shared
                // by the others.
                auto signalled = options;
                signalled.env["ZELKORA_SIGNAL_AT_WRITE"] = std::to_string(sig);
                auto r = testsupport::runWithWriteFault(pakkerPath, dir.path(), signalled, k);
                // 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP. A program that cleaned up and
                // then left by a normal exit with status 1 would not pass, so it must really die
                // of the signal.
                EXPECT_EQ(r.exitStatus, 128 + sig) << r.out;
                // Holds even for a signal at the last write, when the new content is almost
                // complete: the old files must still be in place then.
                EXPECT_EQ(testsupport::snapshot(dir.path()), before);
                EXPECT_EQ(dir.list(), names);
            }
        }
    }
}

}  // namespace
