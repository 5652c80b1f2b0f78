// The command line of the three programs, and what lineimport's preview and
// backup do. With no arguments nothing differs: every other suite runs the
// programs so.

#include "expected.h"
#include "cli/options.h"
#include "cli/programguard.h"
#include "lines/linesformat.h"
#include "fileio/filestream.h"
#include "programrun.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Builds a cli::Argument from the native string of the path made from the text, the form the
// programs receive their arguments in on each platform, so the parser sees what a real command
// line would give it.
cli::Argument argument(const std::string& text) { return fs::path(text).native(); }

// Keeps the words in their order, which parseOptions depends on: "-C a -C b" must yield the
// folders a then b, and an option's value must follow the option.
std::vector<cli::Argument> commandLine(const std::vector<std::string>& words)
{
    std::vector<cli::Argument> arguments;
    for (const std::string& word : words)
        arguments.push_back(argument(word));
    return arguments;
}

// Each row is parsed either as lineimport or as gamesheet. Gamesheet stands for a program that has
// only the options all three share. Only rows that parse without a usage error go on to check the
// fields they set.
TEST(Options, TableOfCommandLines)
{
    struct Case {
        std::vector<std::string> words;
        bool ofLineimport; // else gamesheet's, which has only the options of all three
        bool help, version, dryRun;
        std::string folders; // each followed by "|"
        // The one bare argument, the path dropped onto the program; an empty string here means
        // none was given.
        std::string dropped;
        // The exact usage message expected; empty when the command line must parse cleanly.
        std::string usageError;
    };
    // Some rows pin down edge cases. "-n" is accepted by lineimport, but gamesheet refuses it and
    // names lineimport as its owner. "--" alone leaves no dropped path. After "--" and one bare
    // argument, a second "--" is an unexpected argument. "--helpme" is refused, so no option
    // matches by prefix.
    const std::vector<Case> cases{
        {{}, false, false, false, false, "", "", ""},
        {{"-h"}, false, true, false, false, "", "", ""},
        {{"--help"}, true, true, false, false, "", "", ""},
        {{"--version"}, false, false, true, false, "", "", ""},
        {{"-C", "league"}, false, false, false, false, "league|", "", ""},
        {{"--folder", "a b"}, false, false, false, false, "a b|", "", ""},
        {{"--folder=x/y"}, false, false, false, false, "x/y|", "", ""},
        {{"-C", "a", "-C", "b"}, false, false, false, false, "a|b|", "", ""},
        {{"-n", "-C", "l"}, true, false, false, true, "l|", "", ""},
        {{"--dry-run"}, true, false, false, true, "", "", ""},
        {{"/games/league"}, false, false, false, false, "", "/games/league", ""},
        {{"--", "-odd name"}, false, false, false, false, "", "-odd name", ""},
        {{"--"}, false, false, false, false, "", "", ""},
        {{"-C", "a", "TEAMS.DB"}, false, false, false, false, "a|", "TEAMS.DB", ""},
        {{"-n"}, false, false, false, false, "", "", "unknown option '-n': --dry-run is an option of lineimport"},
        {{"-C"}, false, false, false, false, "", "", "option '-C' needs a folder"},
        {{"-x"}, false, false, false, false, "", "", "unknown option '-x'"},
        {{"--undo"}, false, false, false, false, "", "", "unknown option '--undo': --undo is an option of lineimport"},
        {{"--helpme"}, false, false, false, false, "", "", "unknown option '--helpme'"},
        {{"one", "two"}, false, false, false, false, "", "", "unexpected argument 'two'"},
        {{"--", "one", "--"}, false, false, false, false, "", "", "unexpected argument '--'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        // The row's words, joined with spaces, label any failure so the table row can be found.
        SCOPED_TRACE(shown);
        const cli::ParsedOptions parsed = cli::parseOptions(
            commandLine(c.words), c.ofLineimport ? cli::Program::lineimport : cli::Program::gamesheet);
        // The message is compared first; a row that expects an error skips the field checks, so
        // the fields left by a failed parse are not part of the contract.
        EXPECT_EQ(parsed.usageError, c.usageError);
        if (!c.usageError.empty())
            continue;
        EXPECT_EQ(parsed.options.help, c.help);
        EXPECT_EQ(parsed.options.version, c.version);
        EXPECT_EQ(parsed.options.dryRun, c.dryRun);
        // Each folder is followed by "|" and written in generic form so separators compare the
        // same on Windows. Two folders a and b give "a|b|"; no folders give "".
        std::string folders;
        for (const fs::path& folder : parsed.options.folders)
            folders += folder.generic_string() + "|";
        EXPECT_EQ(folders, c.folders);
        // value_or("") turns an absent dropped path into "", matching rows that expect none.
        EXPECT_EQ(parsed.options.dropped.value_or("").generic_string(), c.dropped);
    }
}

// Options written as getopt-style tools take them, and another program's
// option named as such; each case with lineimport's options, or lineexport's.
TEST(Options, CombinedAttachedAndOtherProgramsOptions)
{
    // Cases parse as lineimport or lineexport. They check clustered short flags, a value attached
    // to a short or long option, and the refusals that come from mixing modes.
    struct Case {
        std::vector<std::string> words;
        bool ofLineimport;
        std::string set; // what the options set, as "n" (dry run), "q", "u" (undo), "b" (backups), "t" (table), "r=N",
                         // "C=FOLDER"
        std::string usageError;
    };
    // Cases to note: "-nCleague" reads C's value from the rest of the cluster. "-qC" has nothing
    // left after C, so C is missing its folder. A repeated "--undo" is accepted, but two different
    // modes are refused. "--backups" refuses both -n and -q, while "--undo" and "--restore" take
    // -n but refuse -q.
    for (const Case& c : std::vector<Case>{
             {{"-nq"}, true, "nq", ""},
             {{"-qn"}, true, "nq", ""},
             {{"-Cleague"}, true, "C=league", ""},
             {{"-nCleague"}, true, "nC=league", ""},
             {{"-nC", "league"}, true, "nC=league", ""},
             {{"--folder=league", "-q"}, true, "qC=league", ""},
             {{"--restore=3"}, true, "r=3", ""},
             {{"--restore", "3", "-n"}, true, "nr=3", ""},
             {{"--table"}, false, "t", ""},
             {{"-nx"}, true, "", "unknown option '-nx'"},
             {{"--dry-run=yes"}, true, "", "option '--dry-run' takes no value"},
             {{"-n"}, false, "", "unknown option '-n': --dry-run is an option of lineimport"},
             {{"-tq"}, true, "", "unknown option '-tq'"},
             {{"--table"}, true, "", "unknown option '--table': --table is an option of lineexport"},
             {{"--restore"}, true, "", "option '--restore' needs a backup's number or file name"},
             {{"-qC"}, true, "", "option '-C' needs a folder"},
             // One mode a run, with -n and -q only where it takes them.
             {{"--undo", "-n"}, true, "nu", ""},
             {{"--backups"}, true, "b", ""},
             {{"--undo", "--backups"}, true, "", "--undo, --backups and --restore go one at a time"},
             {{"--restore", "2", "--undo"}, true, "", "--undo, --backups and --restore go one at a time"},
             {{"--undo", "--undo"}, true, "u", ""},
             {{"--backups", "-n"},
              true,
              "",
              "--backups takes no -n: it changes nothing, so there is nothing to preview or quiet"},
             {{"-n", "--backups"},
              true,
              "",
              "--backups takes no -n: it changes nothing, so there is nothing to preview or quiet"},
             {{"--backups", "-q"},
              true,
              "",
              "--backups takes no -q: it changes nothing, so there is nothing to preview or quiet"},
             {{"--undo", "-q"},
              true,
              "",
              "--undo takes no -q: only an import has warnings and a summary of changes to leave out"},
             {{"-nq", "--restore=3"},
              true,
              "",
              "--restore takes no -q: only an import has warnings and a summary of changes to leave out"},
         }) {
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        SCOPED_TRACE(shown);
        const cli::ParsedOptions parsed = cli::parseOptions(
            commandLine(c.words), c.ofLineimport ? cli::Program::lineimport : cli::Program::lineexport);
        EXPECT_EQ(parsed.usageError, c.usageError);
        if (!c.usageError.empty())
            continue;
        const cli::Options& o = parsed.options;
        // The string is built in a fixed order (n, q, mode letter, r=, C=), so "-nq" and "-qn"
        // both give "nq". For example, "--restore 3 -n" gives "n", then no mode letter, then
        // "r=3", which is "nr=3".
        std::string set = std::string(o.dryRun ? "n" : "") + (o.quiet ? "q" : "") +
                          (o.mode == cli::Mode::undo      ? "u"
                           : o.mode == cli::Mode::backups ? "b"
                           : o.mode == cli::Mode::table   ? "t"
                                                          : "");
        // restore is optional and holds the argument as given; argumentText turns it back into
        // text, so "--restore=3" and "--restore 3" both show "r=3".
        if (o.restore)
            set += "r=" + cli::argumentText(*o.restore);
        for (const fs::path& folder : o.folders)
            set += "C=" + folder.generic_string();
        EXPECT_EQ(set, c.set);
    }
}

// --help's option lines come from the same table: each program lists its own
// options and those of all three, and no other program's.
TEST(Options, HelpListsTheOptionsOfTheTable)
{
    // Whole lines are matched, spacing included, so the column layout of --help is part of what
    // this test fixes.
    const std::string lineexport = cli::optionLines(cli::Program::lineexport);
    EXPECT_NE(lineexport.find("      --table          show every team's lines as a table"), std::string::npos);
    EXPECT_NE(lineexport.find("  -C, --folder FOLDER  work in that data folder instead of the current one\n"),
              std::string::npos);
    EXPECT_EQ(lineexport.find("--dry-run"), std::string::npos);
    const std::string lineimport = cli::optionLines(cli::Program::lineimport);
    EXPECT_NE(lineimport.find("      --restore NUMBER put back that backup"), std::string::npos);
    EXPECT_EQ(lineimport.find("--table"), std::string::npos);
}

// Where a run waits for Enter before it ends, decided by the guard alone: a
// program that waits at its end reads one character however its steps
// ended, unless its options skip the wait; any other run that failed in a
// console window of its own keeps the window open.
TEST(Options, WindowStaysOpenWhereARunFailedInAWindowOfItsOwn)
{
    // ownWindow and waitsAtItsEnd stand for the two ways a run can come to read Enter; the other
    // fields are the expected outcome.
    struct Case {
        const char* name;
        bool ownWindow;
        bool waitsAtItsEnd; // a lines program
        std::vector<std::string> words;
        int stepsStatus;
        bool keepsOpen; // "Press Enter to close this window."
        bool readsEnter; // one character read, by either wait
    };
    // Cases to note: a successful -n preview of a waiting program reads nothing, because its
    // options skip the end wait. A failed preview therefore falls back to the failure prompt.
    // Without a window of its own, a waiting program still reads one character but prints no
    // prompt.
    for (const Case& c : {Case{"failed, own window", true, false, {}, 1, true, true},
                          Case{"usage error, own window", true, false, {"-x"}, 0, true, true},
                          Case{"usage error of a program that waits", true, true, {"-x"}, 0, true, true},
                          Case{"done, own window", true, false, {}, 0, false, false},
                          Case{"done, a program that waits", true, true, {}, 0, false, true},
                          Case{"failed, a program that waits", true, true, {}, 1, false, true},
                          Case{"failed preview of a program that waits", true, true, {"-n"}, 1, true, true},
                          Case{"done preview of a program that waits", true, true, {"-n"}, 0, false, false},
                          Case{"failed, from a terminal", false, false, {}, 1, false, false},
                          Case{"failed, a program that waits, from a terminal", false, true, {}, 1, false, true},
                          Case{"usage error, from a terminal", false, false, {"-x"}, 0, false, false}}) {
        SCOPED_TRACE(c.name);
        // The input holds more than one character, so tellg shows that exactly one is taken: a
        // newline read moves it to 1, and "more" is left unread.
        std::istringstream input("\nmore");
        std::ostringstream output;
        const cli::ConsoleWindow window{c.ownWindow, input, output};
        const cli::ProgramDescription program{
            .program = cli::Program::lineimport, .usage = "", .usageEnd = "", .waitsAtItsEnd = c.waitsAtItsEnd};
        // The steps are a lambda that only returns the row's status, so the guard's behaviour is
        // tested without any real work.
        const int status = cli::runProgram(
            program, commandLine(c.words), [&c](const cli::Options&) { return c.stepsStatus; }, window);
        // A "-x" row is a usage error, which gives status 2 whatever the steps would return; every
        // other row returns the steps' status unchanged.
        EXPECT_EQ(status, c.words.empty() || c.words.front() != "-x" ? c.stepsStatus : 2);
        EXPECT_EQ(output.str(), c.keepsOpen ? "Press Enter to close this window.\n" : "");
        // Reads Enter at most once: a run that both waits at its end and fails in its own window
        // still leaves tellg at 1.
        EXPECT_EQ(input.tellg(), c.readsEnter ? 1 : 0) << "Enter read";
    }
}

// Each program's real entry, run as Explorer starts it (a console window of
// its own), for each exit status: the window stays open for a failure
// unless the program waited for Enter at its end already.
TEST(Options, ProgramsInAWindowOfTheirOwnKeepItOpenOnAFailure)
{
#ifdef _WIN32
    _putenv_s("LEAGUETOOLS_TEST_OWN_WINDOW", "1");
#else
    ::setenv("LEAGUETOOLS_TEST_OWN_WINDOW", "1", 1);
#endif
    const std::string pressEnter = "Press Enter to close this window.\n";
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> words;
        bool league; // the data folder holds the sample league, else nothing
        int status;
        bool keepsOpen;
    };
    // A lines program that failed after its ordinary end wait does not prompt again. The --table
    // and -n runs skip that wait, so their failures keep the window open. "--table" given to
    // lineimport is a usage error there.
    for (const Case& c : {Case{"gamesheet done", GAMESHEET_PROGRAM, {}, true, 0, false},
                          Case{"gamesheet failed", GAMESHEET_PROGRAM, {}, false, 1, true},
                          Case{"gamesheet usage error", GAMESHEET_PROGRAM, {"-x"}, true, 2, true},
                          Case{"lineexport done", LINEEXPORT_PROGRAM, {}, true, 0, false},
                          Case{"lineexport failed, after its wait", LINEEXPORT_PROGRAM, {}, false, 1, false},
                          Case{"lineexport usage error", LINEEXPORT_PROGRAM, {"-x"}, true, 2, true},
                          Case{"lineexport --table failed", LINEEXPORT_PROGRAM, {"--table"}, false, 1, true},
                          Case{"lineimport done", LINEIMPORT_PROGRAM, {"-q"}, true, 0, false},
                          Case{"lineimport failed, after its wait", LINEIMPORT_PROGRAM, {}, false, 1, false},
                          Case{"lineimport usage error", LINEIMPORT_PROGRAM, {"--table"}, true, 2, true},
                          Case{"lineimport -n failed", LINEIMPORT_PROGRAM, {"-n"}, false, 1, true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // For rows with a league, importlines.txt is written from the sample's own TEAMS.DB, so an
        // import run finds lines that match the database.
        if (c.league) {
            const League league = sampleLeague();
            league.writeTo(folder.data());
            std::ostringstream exported;
            lines::writeLinesText(leaguedb::FileBuffer(league.teams.bytes()), exported);
            writeFile(folder.data() / "importlines.txt", exported.str());
        }
        // The same input goes to every program.
        const RunResult result = runWithArguments(c.program, folder, "12 3\n\n\n", c.words);
        EXPECT_EQ(result.exitStatus, c.status) << result.err;
        // The size check comes first so that compare reads only within out; kept open means out
        // ends with the exact prompt.
        const bool keptOpen =
            result.out.size() >= pressEnter.size() &&
            result.out.compare(result.out.size() - pressEnter.size(), pressEnter.size(), pressEnter) == 0;
        EXPECT_EQ(keptOpen, c.keepsOpen) << result.out;
    }
#ifdef _WIN32
    _putenv_s("LEAGUETOOLS_TEST_OWN_WINDOW", "");
#else
    ::unsetenv("LEAGUETOOLS_TEST_OWN_WINDOW");
#endif
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // league is declared before folder, so both members are initialised by the time SetUp
        // writes into the folder.
        league.writeTo(folder.data());
        std::ostringstream exported;
        lines::writeLinesText(leaguedb::FileBuffer(league.teams.bytes()), exported);
        writeFile(folder.data() / "importlines.txt", exported.str());
    }
    // Reads a whole file of the data folder as bytes, for byte-for-byte comparisons before and
    // after a run.
    std::string dataFile(const char* name) const { return readFile(folder.data() / name); }

    const League league = sampleLeague();
    TempFolder folder;
};

struct Program {
    const char* name;
    const char* path;
};
// The three programs that every case of AnswersAndUsageErrorsTouchNothing is run against.
const std::vector<Program> programs{
    {"gamesheet", GAMESHEET_PROGRAM}, {"lineexport", LINEEXPORT_PROGRAM}, {"lineimport", LINEIMPORT_PROGRAM}};

TEST_F(CommandLineTest, AnswersAndUsageErrorsTouchNothing)
{
    // A snapshot of the file list and of TEAMS.DB, taken once, that every run below must leave
    // exactly as they are.
    const auto before = folder.dataFiles();
    const std::string teams = dataFile("TEAMS.DB");
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        const std::string name = program.name;
        struct Case {
            std::vector<std::string> words;
            std::string outStart;
            std::string err;
            int exitStatus;
        };
        // "-C nowhere --version" still answers the version, so --version is answered before the
        // folder is entered. "-C nowhere" alone fails with status 1, not 2: it is a folder
        // failure, not a usage error.
        for (const Case& c :
             {Case{{"--help"}, "Usage: " + name, "", 0}, Case{{"-h"}, "Usage: " + name, "", 0},
              Case{{"--version"}, name + " 1.0\n", "", 0}, Case{{"-C", "nowhere", "--version"}, name + " 1.0\n", "", 0},
              Case{{"-x"}, "", name + ": unknown option '-x'; see '" + name + " --help'\n", 2},
              Case{{"extra"}, "", name + ": unexpected argument 'extra'; see '" + name + " --help'\n", 2},
              Case{{"-C", "nowhere"},
                   "",
                   name + ": nowhere: the data folder cannot be entered: " +
                       reason(std::errc::no_such_file_or_directory) + "\n",
                   1}}) {
            // Every case has at least one word, so front() always names one.
            SCOPED_TRACE(c.words.front());
            const RunResult result = runWithArguments(program.path, folder, "\n", c.words);
            EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
            // Help output is long, so it is checked only by its start; the empty and newline-ended
            // expectations are compared whole.
            if (c.outStart.empty() || c.outStart.back() == '\n') {
                EXPECT_EQ(result.out, c.outStart);
            }
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.exitStatus, c.exitStatus);
            EXPECT_EQ(folder.dataFiles(), before);
            EXPECT_EQ(dataFile("TEAMS.DB"), teams);
        }
    }
}

// The programs run in one folder and pointed at the league's folder.
TEST_F(CommandLineTest, FolderOptionWorksInThatFolder)
{
    const fs::path leagueFolder = folder.root() / "league";
    fs::rename(folder.data(), leagueFolder);
    fs::create_directory(folder.data());
    const RunResult result = runWithArguments(GAMESHEET_PROGRAM, folder, "12 3\n", {"-C", leagueFolder.string()});
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    // A gamestats.txt in the league folder that contains END shows that gamesheet wrote its output
    // where -C pointed.
    EXPECT_NE(readTextFile(leagueFolder / "gamestats.txt").find("END"), std::string::npos);
    const RunResult exported = runWithArguments(LINEEXPORT_PROGRAM, folder, "\n", {"--folder", leagueFolder.string()});
    EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    EXPECT_TRUE(fs::exists(leagueFolder / "exportlines.txt"));
    EXPECT_TRUE(folder.dataFiles().empty());
}

// A folder, or a file of it, dropped onto a program (Explorer passes its
// path as the one argument) is the data folder; "--" ends the options; -C
// given twice goes on from the first folder, and each must be enterable.
TEST_F(CommandLineTest, DroppedPathAndRepeatedFolderOptions)
{
    // The same layout as FolderOptionWorksInThatFolder: the league in root/league and an empty
    // data folder.
    const fs::path leagueFolder = folder.root() / "league";
    fs::rename(folder.data(), leagueFolder);
    fs::create_directory(folder.data());
    const std::string league = leagueFolder.string();
    struct Case {
        std::vector<std::string> words;
        int exitStatus;
        std::string err;
    };
    const std::string seeHelp = "; see 'lineexport --help'\n";
    // A path to TEAMS.DB or to importlines.txt stands for its folder. A path to a file that does
    // not exist is refused as an unexpected argument. A second -C is taken relative to the first.
    // With "-C no-such-folder -C .", the run fails at the first folder.
    for (const Case& c :
         {Case{{league}, 0, ""}, Case{{(leagueFolder / "TEAMS.DB").string()}, 0, ""},
          Case{{(leagueFolder / "importlines.txt").string()}, 0, ""}, Case{{"--", league}, 0, ""},
          Case{{"--"}, 1, ""}, // the data folder is then the current one, which holds no league
          Case{{"-C", folder.root().string(), "-C", "league"}, 0, ""},
          Case{{"-C", folder.root().string(), "league"}, 0, ""},
          Case{{"nowhere"}, 2, "lineexport: unexpected argument 'nowhere'" + seeHelp},
          Case{{(leagueFolder / "NOSUCH.DB").string()},
               2,
               "lineexport: unexpected argument '" + (leagueFolder / "NOSUCH.DB").string() + "'" + seeHelp},
          Case{{league, league}, 2, "lineexport: unexpected argument '" + league + "'" + seeHelp},
          Case{{"-C", "no-such-folder", "-C", "."},
               1,
               "lineexport: no-such-folder: the data folder cannot be entered: " +
                   reason(std::errc::no_such_file_or_directory) + "\n"}}) {
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        SCOPED_TRACE(shown);
        fs::remove(leagueFolder / "exportlines.txt");
        const RunResult result = runWithArguments(LINEEXPORT_PROGRAM, folder, "\n", c.words);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // The "--" case fails with status 1 and no fixed message, so its stderr is left unchecked.
        if (c.exitStatus != 1 || !c.err.empty()) {
            EXPECT_EQ(result.err, c.err);
        }
        // The export exists exactly when the run succeeded.
        EXPECT_EQ(fs::exists(leagueFolder / "exportlines.txt"), c.exitStatus == 0);
        EXPECT_TRUE(folder.dataFiles().empty());
    }
}

// A lines file dropped on lineimport (or named on its command line) is read
// in place of importlines.txt, which stays as it is, and every message
// names it; its folder is the data folder unless -C gives one. A folder
// without TEAMS.DB, and a way back with a lines file, are refused.
TEST_F(CommandLineTest, DroppedLinesFileIsImported)
{
    const fs::path leagueFolder = folder.root() / "league";
    fs::rename(folder.data(), leagueFolder);
    fs::create_directory(folder.data());
    const std::string importBefore = readFile(leagueFolder / "importlines.txt");
    std::string edited = importBefore;
    edited.replace(4, 1, "9"); // ALD value 1: 0 -> 9
    // The edited copy goes under another name, so importlines.txt can be checked afterwards as
    // untouched.
    const fs::path dropped = leagueFolder / "new-lines.txt";
    writeFile(dropped, edited);

    // "-n" after the bare path is still read as an option. No input is given, since a successful
    // preview does not wait.
    RunResult result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {dropped.string(), "-n"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(withBackupNamesMasked(result.out),
              "Preview of the import of " + fileio::shownPath(dropped) + " (-n): nothing is written.\n" +
                  linesReadLine + "ALD: value 1: 0 -> 9\nA real run would write these changes of " +
                  fileio::shownPath(dropped) +
                  " into TEAMS.DB and keep the TEAMS.DB they replace as backups/TEAMS-*.DB.\n");
    // A real import answers its end wait with "\n" and reports its summary on standard error.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {dropped.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(withBackupNamesMasked(result.err),
              "lineimport: " + fileio::shownPath(dropped) +
                  ": 1 value of 1 team changed; the TEAMS.DB they replaced is kept as backups/TEAMS-*.DB:\n"
                  "  ALD: value 1: 0 -> 9\n");
    EXPECT_EQ(readFile(leagueFolder / "importlines.txt"), importBefore);
    // The byte at that offset of TEAMS.DB now holds 9, the value the edit wrote.
    EXPECT_EQ(readFile(leagueFolder / "TEAMS.DB")[188], '\x09');

    // A refusal names the file too.
    writeFile(dropped, "ALD:1:2\n");
    // A line too short to be a team's lines is refused with status 1. rfind(prefix, 0) == 0 checks
    // that the message starts with the file's path.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {dropped.string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.rfind("lineimport: " + fileio::shownPath(dropped) + ": ", 0), 0u) << result.err;

    // With -C, the data folder is the one it names, the file wherever it is.
    const fs::path elsewhere = folder.root() / "lines-elsewhere.txt";
    // elsewhere holds the lines from before the edit, so importing it turns ALD's value 1 back
    // from 9 to 0. That proves the import went into the -C folder.
    writeFile(elsewhere, importBefore);
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {"-C", leagueFolder.string(), elsewhere.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("ALD: value 1: 9 -> 0"), std::string::npos) << result.err;
    // Without it, a file whose folder holds no TEAMS.DB names no league.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {elsewhere.string()});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "lineimport: " + fileio::shownPath(elsewhere) +
                              ": its folder holds no TEAMS.DB, so it is no league's data folder and nothing was read; "
                              "give the data folder with -C FOLDER (lineimport -C FOLDER " +
                              elsewhere.string() + ")\n");
    // A database file still stands for its folder; a way back takes no lines file.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {(leagueFolder / "TEAMS.DB").string(), "-q"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // A lines file given with --undo is a usage error, status 2, refused before anything is read.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--undo", dropped.string()});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "lineimport: a lines file (" + dropped.string() +
                              ") is read by an import only, not by --undo, --restore or --backups; see 'lineimport "
                              "--help'\n");
}

// A user folder in another script: the name arrives whole, on Windows too
// (UTF-16 through wmain, whatever the ANSI code page).
TEST_F(CommandLineTest, FolderNameOutsideTheAnsiCodePageArrivesWhole)
{
    // The name is spelled as UTF-8 bytes and passes through std::u8string, so the path is built
    // from UTF-8 whatever the narrow encoding.
    const std::string name = "\xD0\x9B\xD0\xB8\xD0\xB3\xD0\xB0 J\xC3\xA9r\xC3\xB4me \xE8\x81\x94\xE8\xB5\x9B"; // UTF-8
    const fs::path leagueFolder = folder.root() / fs::path(std::u8string(name.begin(), name.end()));
    fs::rename(folder.data(), leagueFolder);
    fs::create_directory(folder.data());
    // The path is handed back as its UTF-8 bytes in a plain string, the form runWithArguments
    // takes.
    const auto utf8 = leagueFolder.u8string();
    const RunResult result =
        runWithArguments(GAMESHEET_PROGRAM, folder, "12 3\n", {"-C", std::string(utf8.begin(), utf8.end())});
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(readTextFile(leagueFolder / "gamestats.txt").find("END"), std::string::npos);
    EXPECT_TRUE(folder.dataFiles().empty());
}

TEST_F(CommandLineTest, FolderThatCannotBeEnteredIsRefused)
{
    // Skips on Windows; the rest is compiled only elsewhere.
    SKIP_ON_WINDOWS("no folder permissions to take away");
#ifndef _WIN32
    // root ignores folder permissions, so when the test runs as root the program is started
    // through setpriv under another user for the lock to take effect.
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (!asUser.empty() && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv";
    const fs::path locked = folder.root() / "locked";
    fs::create_directory(locked);
    // Everyone gets access to the root so the other user can reach locked, while locked itself
    // gets no permissions at all.
    fs::permissions(folder.root(), fs::perms::all, fs::perm_options::add);
    fs::permissions(locked, fs::perms::none);
    const RunResult result = runProgram(LINEEXPORT_PROGRAM, folder, "\n", "", asUser, {"-C", locked.string()});
    // Access is given back right after the run, before any check, so the temporary folder can be
    // removed.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "lineexport: " + locked.string() +
                              ": the data folder cannot be entered: " + reason(std::errc::permission_denied) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
#endif
}

// The lines of the sample league as a table.
TEST_F(CommandLineTest, TableOfTheSampleLeague)
{
    const auto before = folder.dataFiles();
    const RunResult result = runWithArguments(LINEEXPORT_PROGRAM, folder, "", {"--table"});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    // --table writes no file: the data folder's list is unchanged.
    EXPECT_EQ(folder.dataFiles(), before);
    std::vector<std::string> rows;
    std::istringstream lines(result.out);
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    // 87 rows, indexed from 0, so row 86 is the last.
    ASSERT_EQ(rows.size(), 87u);
    // Team 1 appears at row 3 and again at row 61, each time with another run of its values.
    EXPECT_EQ(rows.at(3), "   1 ALD   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15");
    EXPECT_EQ(rows.at(61), "   1 ALD  12  13  14  15  16  17  18  19 |  18  19 255 255 255 255 255 255");
    EXPECT_EQ(rows.at(86).substr(0, 8), "  26 ZEN");
}

// lineimport's preview: the changes printed whole, nothing written.
TEST_F(CommandLineTest, DryRunShowsWhatWouldChangeAndWritesNothing)
{
    std::string text = dataFile("importlines.txt");
    const auto valueStart = [&text](int line, int field) {
        std::size_t at = 0;
        for (int i = 1; i < line; ++i)
            at = text.find('\n', at) + 1;
        for (int i = 0; i < field; ++i)
            at = text.find(':', at) + 1;
        return at;
    };
    // Replaces the text from the value's start up to the next colon, so the value can change
    // length.
    const auto replaceValue = [&](int line, int field, const std::string& value) {
        const std::size_t at = valueStart(line, field);
        text.replace(at, text.find(':', at) - at, value);
    };
    struct Case {
        const char* name;
        // A plain function pointer: each case's edit is a captureless lambda, and the replacer is
        // handed to it as a std::function.
        void (*edit)(const std::function<void(int, int, const std::string&)>& replace);
        std::string out;
        std::string err;
        int exitStatus;
    };
    const std::string original = text;
    const std::vector<Case> cases{
        {"no change", [](const auto&) {},
         importPreviewLine + linesReadLine + "No team's lines would change.\n" +
             "A real run would change nothing and keep no backup.\n",
         "", 0},
        {"a few values",
         [](const auto& replace) {
             replace(1, 12, "7"); // ALD value 12: was 11
             replace(1, 41, "-1"); // ALD value 41: was 18
             replace(5, 48, "300"); // ELM value 48: was 255
         },
         importPreviewLine + linesReadLine + "ALD: value 12: 11 -> 7, value 41: 18 -> 255\nELM: value 48: 255 -> 44\n" +
             "A real run would write these changes into TEAMS.DB and keep the TEAMS.DB they replace as "
             "backups/TEAMS-*.DB.\n",
         // The preview shows the import's warnings too.
         "lineimport: importlines.txt: warning: line 1, team ALD, value 41: \"-1\" is stored as 255\n"
         "lineimport: importlines.txt: warning: line 5, team ELM, value 48: \"300\" is stored as 44\n",
         0},
        {"a refused file", [](const auto& replace) { replace(3, 4, "1:2"); }, importPreviewLine + linesReadLine,
         "lineimport: importlines.txt: line 3 holds 49 values, not 48: \"255\" stands after value 48 (column AX); if "
         "this "
         "is a note, give it a word; if a cell was inserted, remove it; TEAMS.DB was left unchanged\n",
         1},
    };
    // Both the bytes and the modification time of TEAMS.DB are kept, so even a rewrite of
    // identical bytes would fail the checks.
    const std::string teams = dataFile("TEAMS.DB");
    const auto modified = fs::last_write_time(folder.data() / "TEAMS.DB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the unedited text, so the edits do not pile up.
        text = original;
        c.edit(replaceValue);
        writeFile(folder.data() / "importlines.txt", text);
        const auto before = folder.dataFiles();
        // Both spellings of the option must behave the same on each case.
        for (const char* option : {"--dry-run", "-n"}) {
            // No input at all: the preview does not wait for Enter.
            const RunResult result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {option});
            EXPECT_EQ(withBackupNamesMasked(result.out), c.out);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.exitStatus, c.exitStatus);
            EXPECT_EQ(dataFile("TEAMS.DB"), teams);
            EXPECT_EQ(fs::last_write_time(folder.data() / "TEAMS.DB"), modified);
            EXPECT_EQ(folder.dataFiles(), before);
        }
    }
}

// The sample league's program as a tool: its help, its usage errors, and a
// folder of someone else's files refused unless forced.
TEST(SampleLeagueProgram, AnswersRefusesAndWrites)
{
    TempFolder folder;
    struct Case {
        std::vector<std::string> words;
        std::string outStart;
        std::string err;
        int exitStatus;
    };
    const std::string seeHelp = "; see 'sampleleague --help'\n";
    // The --version line is built from cli::programsVersion. Out-of-range numbers such as
    // 99999999999 get the same message as non-numbers. "-1" is taken as an option, not as a
    // number.
    for (const Case& c :
         {Case{{"--help"}, "Usage: sampleleague", "", 0},
          Case{{"--version"}, "sampleleague " + std::string(cli::programsVersion()) + "\n", "", 0},
          Case{{}, "", "sampleleague: the folder to write is missing" + seeHelp, 2},
          Case{{"x", "-1"}, "", "sampleleague: unknown option '-1'" + seeHelp, 2},
          Case{{"x", "many"},
               "",
               "sampleleague: EXTRA_EVENTS must be a whole number from 0 to 10000000, not 'many'" + seeHelp,
               2},
          Case{{"x", "99999999999"},
               "",
               "sampleleague: EXTRA_EVENTS must be a whole number from 0 to 10000000, not "
               "'99999999999'" +
                   seeHelp,
               2},
          Case{{"x", "1", "2"}, "", "sampleleague: unexpected argument '2'" + seeHelp, 2}}) {
        const RunResult result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", c.words);
        EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // None of these runs writes a file, whether it answers or refuses.
        EXPECT_TRUE(folder.dataFiles().empty()) << "nothing is written";
    }

    // The data folder holds a league of the operator's own.
    writeFile(folder.data() / "mine.txt", "my notes");
    // "." is the data folder, the one the program runs in.
    RunResult result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", {"."});
    EXPECT_EQ(result.err, "sampleleague: .: holds files of its own (mine.txt); nothing was written. Name an empty or "
                          "new folder, or give --force\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(folder.dataFiles(), std::vector<std::string>{"mine.txt"});
    // With --force the league is written beside mine.txt, which is kept.
    result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", {"--force", "."});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(folder.dataFiles(),
              (std::vector<std::string>{"GAME.SAV", "GSUMMARY.DB", "KEY.DB", "TEAMS.DB", "mine.txt"}));
    // An earlier sample league's folder, with what the programs wrote there, is written again.
    fs::remove(folder.data() / "mine.txt");
    // A folder holding an earlier sample league plus gamestats.txt is written again without
    // --force, here with the extra argument 5.
    writeFile(folder.data() / "gamestats.txt", "a box score");
    result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", {".", "5"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // An empty database file holds nothing to lose: what a full disk left of an earlier write.
    writeFile(folder.data() / "GSUMMARY.DB", "");
    result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", {"."});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(fs::file_size(folder.data() / "GSUMMARY.DB"), sampleLeague().events.bytes().size());
}

// A disk that fills (or a file size limit) stops the sample league part way:
// each of its files is whole or not there, the line gives the system's
// reason, and the next run writes the same folder whole. A console that
// cannot be written is a failure too.
TEST(SampleLeagueProgram, FullDeviceLeavesWholeFilesOrNone)
{
    SKIP_ON_WINDOWS("no full device and no file size limit to hand");
#ifndef _WIN32
    TempFolder console;
    // The shell starts the program with its own arguments and its standard output sent to
    // /dev/full, so writing the console fails with ENOSPC.
    const RunResult toFull =
        runProgram(SAMPLELEAGUE_PROGRAM, console, "", "", "sh -c 'exec \"$0\" \"$@\" > /dev/full'", {"league"});
    EXPECT_EQ(toFull.err, "sampleleague: standard output: the console could not be written: " +
                              reason(std::errc::no_space_on_device) + "\n");
    EXPECT_EQ(toFull.exitStatus, 1);
    // 3000 matches the "3000" given to the runs below, so these are the bytes a complete write
    // produces.
    const League sample = sampleLeague(3000);
    const std::map<std::string, const Bytes*> written{{"TEAMS.DB", &sample.teams.bytes()},
                                                      {"KEY.DB", &sample.keys.bytes()},
                                                      {"GAME.SAV", &sample.game.bytes()},
                                                      {"GSUMMARY.DB", &sample.events.bytes()}};
    // Each file present must equal the whole expected file; missing files are allowed. A failing
    // ASSERT returns only from this lambda.
    const auto expectWholeOrNone = [&](const fs::path& disk) {
        for (const auto& entry : fs::directory_iterator(disk)) {
            const std::string name = entry.path().filename().string();
            ASSERT_TRUE(written.count(name)) << name << " is no file of the league";
            EXPECT_EQ(readFile(entry.path()), std::string(written.at(name)->begin(), written.at(name)->end())) << name;
        }
    };
    struct Device {
        const char* name;
        std::string shellSetup;
        std::string reason;
        bool mounted;
    };
    for (const Device& device : {Device{"a file size limit", "ulimit -f 30", reason(std::errc::file_too_large), false},
                                 Device{"a full disk", "", reason(std::errc::no_space_on_device), true}}) {
        SCOPED_TRACE(device.name);
        TempFolder folder;
        const fs::path disk = folder.data() / "disk";
        fs::create_directory(disk);
        // Mounting tmpfs needs root; GTEST_SKIP here skips the rest of the test, including any
        // device not yet tried.
        if (device.mounted) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "making a small disk (tmpfs) needs root";
            if (std::system(("mount -t tmpfs -o size=48k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0)
                GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        // The shell setup runs before the program, so the file size limit applies to it; "disk" is
        // relative to the run's folder.
        const RunResult failed = runProgram(SAMPLELEAGUE_PROGRAM, folder, "", device.shellSetup, "", {"disk", "3000"});
        EXPECT_EQ(failed.exitStatus, 1);
        EXPECT_EQ(failed.out, "");
        // The message starts with the path of the file that failed, inside disk.
        EXPECT_EQ(failed.err.rfind("sampleleague: disk/", 0), 0u) << failed.err;
        EXPECT_NE(failed.err.find(": cannot be written, so the sample league is not complete: " + device.reason +
                                  ". No part of it is left there; run sampleleague on the folder again once that is "
                                  "mended\n"),
                  std::string::npos)
            << failed.err;
        expectWholeOrNone(disk);
        // The tmpfs is remounted larger so that the second run fits.
        if (device.mounted)
            std::system(("mount -o remount,size=1m '" + disk.string() + "'").c_str());
        // No shell setup this time, so no size limit applies, and the same folder is written
        // whole.
        const RunResult again = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", {"disk", "3000"});
        EXPECT_EQ(again.err, "");
        EXPECT_EQ(again.exitStatus, 0);
        // Exactly the league's four files remain, with no leftovers.
        EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 4);
        expectWholeOrNone(disk);
        if (device.mounted)
            std::system(("umount '" + disk.string() + "'").c_str());
    }

#endif
}

// A folder that holds a league's own database file, whichever, is never
// written, --force or not; the league's files stay byte for byte. One that
// holds the programs and their README is written.
TEST(SampleLeagueProgram, NeverWritesOverALeague)
{
    // A league from the default constructor; giving team 0 its own abbreviation makes its TEAMS.DB
    // differ from the sample's.
    League league; // no sample league's: made by the builder, without the mark
    league.teams.abbreviation(0, "OWN");
    for (const char* name : {"TEAMS.DB", "KEY.DB", "GAME.SAV", "GSUMMARY.DB"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        // A sample league is written first, then one of its files is replaced by the league's own,
        // so a single foreign file must stop the run.
        sampleLeague().writeTo(folder.data()); // an earlier sample league, and then the league's file
        const Bytes& own = std::string(name) == "TEAMS.DB"   ? league.teams.bytes()
                           : std::string(name) == "KEY.DB"   ? league.keys.bytes()
                           : std::string(name) == "GAME.SAV" ? league.game.bytes()
                                                             : league.events.bytes();
        writeBytes(folder.data() / name, own);
        std::map<std::string, std::string> before;
        for (const std::string& file : folder.dataFiles())
            before[file] = readFile(folder.data() / file);
        // The refusal must hold with and without --force, and every file must keep its bytes.
        for (const std::vector<std::string>& words : {std::vector<std::string>{"."}, {"--force", "."}}) {
            const RunResult result = runWithArguments(SAMPLELEAGUE_PROGRAM, folder, "", words);
            EXPECT_EQ(result.err, "sampleleague: .: holds a " + std::string(name) +
                                      " that no sample league wrote, a league's own; nothing was written. "
                                      "sampleleague never writes over a league: name an empty or new folder\n");
            EXPECT_EQ(result.exitStatus, 1);
            for (const auto& [file, content] : before)
                EXPECT_EQ(readFile(folder.data() / file), content) << file;
        }
    }

    // Program files, the README and a script count as no league, so the folder is written and its
    // TEAMS.DB becomes the sample's.
    TempFolder programs;
    for (const char* name : {"gamesheet.exe", "lineexport.exe", "lineimport.exe", "sampleleague.exe", "README.txt",
                             "preview-import.cmd", "gamesheet", "lineimport"})
        writeFile(programs.data() / name, "one of the tools");
    const RunResult result = runWithArguments(SAMPLELEAGUE_PROGRAM, programs, "", {"."});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const Bytes sampleTeams = sampleLeague().teams.bytes();
    EXPECT_EQ(readFile(programs.data() / "TEAMS.DB"), std::string(sampleTeams.begin(), sampleTeams.end()));
}

} // namespace
