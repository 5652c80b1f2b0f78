// Every file the programs write is written whole, to the right file, or not
// at all: never over a file the run reads, never onto a FIFO, never left half
// written or as a temporary file by a signal, and never over a change that
// another program made meanwhile. Each run is checked against a snapshot of
// the whole data folder.

#include "caughtrun.h"
#include "expected.h"
#include "lines/linesformat.h"
#include "programrun.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const std::string oldBoxScore = "the box score before\n";
const std::string oldSummary = "the summary before\n";

// exportlines.txt as lineexport writes it from the sample league.
std::string exportOf(const League& league)
{
    std::ostringstream exported;
    lines::writeLinesText(leaguedb::FileBuffer(league.teams.bytes()), exported);
    return exported.str();
}

// What stands in the data folder: each regular file by its bytes, anything
// else by its kind.
using Snapshot = std::map<std::string, std::string>;

class WritesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        league.writeTo(folder.data());
        writeFile(data("gamestats.txt"), oldBoxScore);
        writeFile(data("gamesummarystats.txt"), oldSummary);
        // The last export, as lineexport wrote it for this TEAMS.DB but with
        // CR LF line ends (as on Windows): no edit of the operator's, and
        // other bytes than the next export's on Linux.
        std::string oldExport;
        for (char c : exportOf(league))
            oldExport += c == '\n' ? std::string("\r\n") : std::string(1, c);
        writeFile(data("exportlines.txt"), oldExport);
        // An operator's own copy, which no program touches.
        writeFile(data("TEAMS.DB.bak"), "my copy of last season\n");
        std::string text = exportOf(league);
        text.replace(4, 1, "9"); // the first team's value 1 becomes 9
        writeFile(data("importlines.txt"), text);
    }

    fs::path data(const std::string& name) const { return folder.data() / name; }

    // The data folder as SetUp leaves it, for the next case of a table.
    void freshFolder()
    {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder.data()))
            entries.push_back(entry.path());
        for (const fs::path& entry : entries)
            fs::remove_all(entry);
        SetUp();
    }

    Snapshot snapshot() const
    {
        Snapshot files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.data())) {
            const auto status = entry.symlink_status();
            const std::string name = fs::relative(entry.path(), folder.data()).generic_string();
            if (fs::is_symlink(status))
                files[name] = "link to " + fs::read_symlink(entry.path()).string();
            else if (fs::is_regular_file(status))
                files[name] = readFile(entry.path());
            else
                files[name] = fs::is_directory(status) ? "folder" : "special file";
        }
        return files;
    }

    const League league = sampleLeague();
    TempFolder folder;
};

struct Program {
    std::string name;
    fs::path path;
    std::string console; // what it prints up to where the refusal stops it
};
const Program gamesheet{"gamesheet", GAMESHEET_PROGRAM, gamesheetLoadLines};
const Program lineexport{"lineexport", LINEEXPORT_PROGRAM, linesReadLine};
const Program lineimport{"lineimport", LINEIMPORT_PROGRAM, linesReadLine};

// An output name that leads to a file the run reads.
struct OutputOverInput {
    Program program;
    std::string output;
    std::string input;
    bool symbolic; // a symlink, else a hard link
};

std::string caseName(const OutputOverInput& c)
{
    std::string name = c.program.name + "_" + c.output + "_" + (c.symbolic ? "SymlinkTo_" : "HardLinkTo_") + c.input;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

void PrintTo(const OutputOverInput& c, std::ostream* out) { *out << caseName(c); }

std::vector<OutputOverInput> outputsOverInputs()
{
    std::vector<OutputOverInput> cases;
    for (bool symbolic : {true, false}) {
#ifdef _WIN32
        if (symbolic)
            continue; // no symlinks for an ordinary user
#endif
        for (const char* output : {"gamestats.txt", "gamesummarystats.txt"})
            for (const char* input : {"GAME.SAV", "KEY.DB", "TEAMS.DB", "GSUMMARY.DB"})
                cases.push_back({gamesheet, output, input, symbolic});
        // One report in the other's place would lose the box score.
        cases.push_back({gamesheet, "gamesummarystats.txt", "gamestats.txt", symbolic});
        cases.push_back({lineexport, "exportlines.txt", "TEAMS.DB", symbolic});
        // A backup that is TEAMS.DB would take the import, and go once it is old.
        cases.push_back({lineimport, "backups/TEAMS-20260101-120000.DB", "TEAMS.DB", symbolic});
    }
    return cases;
}

class OutputOverInputTest : public WritesTest, public ::testing::WithParamInterface<OutputOverInput> {};

TEST_P(OutputOverInputTest, IsRefusedAndEveryFileStaysAsItWas)
{
    const OutputOverInput& c = GetParam();
    fs::remove(data(c.output));
    fs::create_directories(data(c.output).parent_path());
    if (c.symbolic)
        fs::create_symlink(fs::relative(data(c.input), data(c.output).parent_path()), data(c.output));
    else
        fs::create_hard_link(data(c.input), data(c.output));
    const Snapshot before = snapshot();
    const RunResult result = runProgram(c.program.path, folder, "g1 r1\n");
    EXPECT_EQ(result.out, c.program.console);
    EXPECT_EQ(result.err,
              c.program.name + ": " + shown(c.output) + ": is the same file as " + c.input + "; nothing was written\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Writes, OutputOverInputTest, ::testing::ValuesIn(outputsOverInputs()),
                         [](const auto& info) { return caseName(info.param); });

#ifndef _WIN32
// A FIFO at an output name is refused as at an input name, and never waited
// on; the run writes the rest.
TEST_F(WritesTest, FifoAtAnOutputNameIsRefusedWithoutWaiting)
{
    struct Case {
        Program program;
        std::string output;
        std::string console;
        std::string lost;
    };
    for (const Case& c :
         {Case{gamesheet, "gamestats.txt", gamesheetConsole, "the box score is lost"},
          Case{gamesheet, "gamesummarystats.txt", gamesheetConsole, "the event summary is lost"},
          Case{lineexport, "exportlines.txt", linesReadLine + linesWriteLine, "the lines were not exported"}}) {
        SCOPED_TRACE(c.output);
        freshFolder();
        makeSpecialFile(data(c.output), SpecialFile::fifo);
        const RunResult result = runProgram(c.program.path, folder, "g1 r1\n", "", runTimeLimit);
        EXPECT_EQ(result.out, c.console);
        EXPECT_EQ(result.err, c.program.name + ": " + c.output + ": is not a regular file; " + c.lost + "\n");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(snapshot().at(c.output), "special file");
        EXPECT_EQ(readFile(data("TEAMS.DB")), std::string(league.teams.bytes().begin(), league.teams.bytes().end()));
        if (c.program.name == "gamesheet" && c.output != "gamestats.txt") {
            EXPECT_NE(readTextFile(data("gamestats.txt")).find("\nEND\n"), std::string::npos);
        }
    }
}

// A signal that ends the program at a named step: every file as it was, and
// no temporary file left, whichever temporary files were live.
struct Interruption {
    const char* name;
    Program program;
    const char* step;
    int signal;
    bool exported = false; // lineexport had written exportlines.txt whole before the step
    bool backupFolderMade = false; // the folder of backups was made before the step
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class InterruptionTest : public WritesTest, public ::testing::WithParamInterface<Interruption> {};

TEST_P(InterruptionTest, LeavesEveryFileWholeAndNoTemporaryFile)
{
    const Interruption& c = GetParam();
    Snapshot expected = snapshot();
    if (c.exported)
        expected["exportlines.txt"] = exportOf(league);
    if (c.backupFolderMade)
        expected["backups"] = "folder"; // and nothing in it
    CaughtRun run(c.program.path, folder, c.step, "g1 r1\n");
    ASSERT_TRUE(run.caught()) << run.finish().err;
    run.sendSignal(c.signal);
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, endedBy(c.signal));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, InterruptionTest,
    ::testing::Values(
        // Both reports are then live temporary files: the box score still open, the summary flushed.
        Interruption{"TermDuringTheReports", gamesheet, "flushed gamesummarystats.txt", SIGTERM},
        Interruption{"HangUpDuringTheReports", gamesheet, "flushed gamesummarystats.txt", SIGHUP},
        Interruption{"TermDuringTheExport", lineexport, "flushed exportlines.txt", SIGTERM},
        Interruption{"TermDuringTheWriteBack", lineimport, "flushed TEAMS.DB", SIGTERM},
        Interruption{"QuitDuringTheWriteBack", lineimport, "flushed TEAMS.DB", SIGQUIT},
        Interruption{"User1DuringTheWriteBack", lineimport, "flushed TEAMS.DB", SIGUSR1},
        Interruption{"AlarmDuringTheExportsWriteBack", lineexport, "flushed TEAMS.DB", SIGALRM, true},
        Interruption{"TermDuringTheBackup", lineimport, "backup written", SIGTERM, false, true},
        Interruption{"QuitDuringTheBackup", lineimport, "backup written", SIGQUIT, false, true},
        Interruption{"User1DuringTheBackup", lineimport, "backup written", SIGUSR1, false, true},
        Interruption{"CpuLimitDuringTheBackup", lineimport, "backup written", SIGXCPU, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl-C while gamesheet waits at its first question: the old reports stay.
TEST_F(WritesTest, InterruptAtThePromptKeepsTheOldReports)
{
    const Snapshot before = snapshot();
    int answers[2];
    int console[2];
    ASSERT_EQ(::pipe(answers), 0);
    ASSERT_EQ(::pipe(console), 0);
    const std::string errors = (folder.root() / "stderr").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(folder.data().c_str()) == 0 && errorFile >= 0 && ::dup2(answers[0], 0) == 0 &&
            ::dup2(console[1], 1) == 1 && ::dup2(errorFile, 2) == 2) {
            ::close(answers[1]);
            ::close(console[0]);
            ::execl(GAMESHEET_PROGRAM, "gamesheet", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(answers[0]);
    ::close(console[1]);
    // The prompt on the console says that the program waits for the answer.
    std::string shown;
    char block[256];
    ssize_t got = 0;
    while (shown.find("Enter gameid: ") == std::string::npos && (got = ::read(console[0], block, sizeof block)) > 0)
        shown.append(block, static_cast<std::size_t>(got));
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(answers[1]);
    ::close(console[0]);
    EXPECT_EQ(shown, gamesheetLoadLines + "Enter gameid: ");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(readFile(errors), "");
    EXPECT_EQ(snapshot(), before);
}

// Another program changes TEAMS.DB while a lines program runs: its change
// stays, and the lines program writes nothing.
struct OtherWriter {
    const char* name;
    Program program;
    const char* step;
    bool renamedIn; // a new file renamed over TEAMS.DB, else the same file written in place
    std::string console;
    std::string problem;
    bool exported = false; // lineexport had written exportlines.txt whole before the step
    bool backupFolderMade = false; // the folder of backups was made before the step
};

const std::string changedWhileRead =
    "TEAMS.DB: was changed by another program while it was read; nothing was changed\n";
const std::string changedWhileRunning =
    "TEAMS.DB: was changed by another program while this one ran; it was left as that program wrote it\n";

void PrintTo(const OtherWriter& c, std::ostream* out) { *out << c.name; }

class OtherWriterTest : public WritesTest, public ::testing::WithParamInterface<OtherWriter> {};

TEST_P(OtherWriterTest, ChangeIsKeptAndNothingIsWritten)
{
    const OtherWriter& c = GetParam();
    Snapshot expected = snapshot();
    TeamsFile other = league.teams;
    other.linesBlockByte(3, 7, 201);
    const std::string otherContent(other.bytes().begin(), other.bytes().end());
    expected["TEAMS.DB"] = otherContent;
    if (c.exported)
        expected["exportlines.txt"] = exportOf(league);
    if (c.backupFolderMade)
        expected["backups"] = "folder"; // the backup never took its place there

    CaughtRun run(c.program.path, folder, c.step);
    ASSERT_TRUE(run.caught()) << run.finish().err;
    if (c.renamedIn) {
        writeFile(folder.root() / "TEAMS.DB.new", otherContent);
        fs::rename(folder.root() / "TEAMS.DB.new", data("TEAMS.DB"));
    } else {
        // Same size, and the modification time set back as `touch -r` would.
        const auto modified = fs::last_write_time(data("TEAMS.DB"));
        writeFile(data("TEAMS.DB"), otherContent);
        fs::last_write_time(data("TEAMS.DB"), modified);
    }
    const RunResult result = run.finish();
    EXPECT_EQ(result.out, c.console);
    EXPECT_EQ(result.err, c.program.name + ": " + c.problem);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(snapshot(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OtherWriterTest,
    ::testing::Values(OtherWriter{"ImportWrittenInPlaceDuringTheLoad", lineimport, "reading TEAMS.DB", false,
                                  linesReadLine, changedWhileRead},
                      // The file that was opened loses its name, which changes it too.
                      OtherWriter{"ImportRenamedInDuringTheLoad", lineimport, "reading TEAMS.DB", true, linesReadLine,
                                  changedWhileRead},
                      // Between the load and the write: while importlines.txt is read.
                      OtherWriter{"ImportWrittenInPlaceWhileItsLinesAreRead", lineimport, "reading importlines.txt",
                                  false, linesReadLine + linesWriteLine, changedWhileRunning, false, true},
                      OtherWriter{"ImportRenamedInWhileItsLinesAreRead", lineimport, "reading importlines.txt", true,
                                  linesReadLine + linesWriteLine, changedWhileRunning, false, true},
                      OtherWriter{"ImportWrittenInPlaceAfterTheBackup", lineimport, "backup written", false,
                                  linesReadLine + linesWriteLine, changedWhileRunning, false, true},
                      OtherWriter{"ImportRenamedInAfterTheBackup", lineimport, "backup written", true,
                                  linesReadLine + linesWriteLine, changedWhileRunning, false, true},
                      OtherWriter{"ExportWrittenInPlaceBeforeTheReplace", lineexport, "flushed TEAMS.DB", false,
                                  linesReadLine + linesWriteLine, changedWhileRunning, true},
                      OtherWriter{"ExportRenamedInBeforeTheReplace", lineexport, "flushed TEAMS.DB", true,
                                  linesReadLine + linesWriteLine, changedWhileRunning, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two runs of gamesheet at once, the first caught with both reports live:
// the second's sweep of leftovers leaves the first's files alone, and each
// report ends whole, as the run that finished last wrote it.
TEST_F(WritesTest, TwoGameSheetsAtOnceEachWriteWholeReports)
{
    CaughtRun first(GAMESHEET_PROGRAM, folder, "flushed gamesummarystats.txt", "first 1\n");
    ASSERT_TRUE(first.caught()) << first.finish().err;
    const RunResult second = runProgram(GAMESHEET_PROGRAM, folder, "second 2\n");
    EXPECT_EQ(second.exitStatus, 0) << second.err;
    EXPECT_EQ(readTextFile(data("gamestats.txt")).rfind("second:TULK1:2\n", 0), 0u);
    const RunResult firstResult = first.finish();
    EXPECT_EQ(firstResult.exitStatus, 0) << firstResult.err;
    EXPECT_EQ(firstResult.out, gamesheetConsole);
    const std::string boxScore = readTextFile(data("gamestats.txt"));
    EXPECT_EQ(boxScore.rfind("first:TULK1:1\n", 0), 0u) << boxScore;
    EXPECT_EQ(boxScore.find("END\n"), boxScore.size() - 4) << boxScore;
    const Snapshot after = snapshot();
    for (const auto& [name, content] : after)
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// Only regular files of the programs' own temporary names are leftovers.
TEST_F(WritesTest, SweepRemovesOnlyRegularLeftoversOfItsOwnNames)
{
    const fs::path elsewhere = folder.root() / "keep.txt";
    writeFile(elsewhere, "kept");
    for (const char* target : {"TEAMS.DB", "gamestats.txt", "exportlines.txt"}) {
        const std::string name = target;
        writeFile(data(name + ".tmp-0badf00d"), "half of an old write");
        writeFile(data(name + ".tmp-notours1"), "someone else's");
        fs::create_directory(data(name + ".tmp-00000001"));
        fs::create_symlink(elsewhere, data(name + ".tmp-00000002"));
        makeSpecialFile(data(name + ".tmp-00000003"), SpecialFile::fifo);
    }
    Snapshot expected = snapshot();
    for (const char* target : {"TEAMS.DB", "gamestats.txt", "exportlines.txt"})
        expected.erase(std::string(target) + ".tmp-0badf00d");
    ASSERT_EQ(runProgram(LINEEXPORT_PROGRAM, folder, "\n", "", runTimeLimit).exitStatus, 0);
    ASSERT_EQ(runProgram(GAMESHEET_PROGRAM, folder, "g1 r1\n", "", runTimeLimit).exitStatus, 0);
    Snapshot after = snapshot();
    for (const char* report : {"gamestats.txt", "gamesummarystats.txt", "exportlines.txt"})
        expected[report] = after.at(report);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(readFile(elsewhere), "kept");
}

// Answers that cannot be read (standard input a folder): no report replaced.
TEST_F(WritesTest, AnswersThatCannotBeReadReplaceNoReport)
{
    const Snapshot before = snapshot();
    const RunResult result = runProgram(GAMESHEET_PROGRAM, folder, "", /* shellSetup */ "", "sh -c 'exec \"$0\" < /'");
    EXPECT_EQ(result.out, gamesheetLoadLines + "Enter gameid: ");
    EXPECT_EQ(result.err, "gamesheet: standard input: the answers could not be read, so no report was written: " +
                              reason(std::errc::is_a_directory) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(snapshot(), before);
}

// A report linked into another folder (a web folder, say): the file it points
// at gets the new report with its mode, and the link stays; a report made new
// gets the mode of any new file.
TEST_F(WritesTest, LinkedReportIsReplacedWhereItPoints)
{
    const fs::path web = folder.root() / "web";
    fs::create_directory(web);
    writeFile(web / "gamestats.txt", oldBoxScore);
    fs::permissions(web / "gamestats.txt", fs::perms(0604));
    fs::remove(data("gamestats.txt"));
    fs::create_symlink(web / "gamestats.txt", data("gamestats.txt"));
    fs::remove(data("gamesummarystats.txt"));
    fs::create_symlink(web / "summary.txt", data("gamesummarystats.txt")); // not there yet
    writeFile(folder.root() / "plain.txt", "made as any new file");
    TempFolder plain;
    league.writeTo(plain.data());
    ASSERT_EQ(runProgram(GAMESHEET_PROGRAM, plain, "g1 r1\n").exitStatus, 0);

    const RunResult result = runProgram(GAMESHEET_PROGRAM, folder, "g1 r1\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(data("gamestats.txt")));
    EXPECT_TRUE(fs::is_symlink(data("gamesummarystats.txt")));
    EXPECT_EQ(readFile(web / "gamestats.txt"), readFile(plain.data() / "gamestats.txt"));
    EXPECT_EQ(fs::status(web / "gamestats.txt").permissions(), fs::perms(0604));
    EXPECT_EQ(readFile(web / "summary.txt"), readFile(plain.data() / "gamesummarystats.txt"));
    EXPECT_EQ(fs::status(web / "summary.txt").permissions(), fs::status(folder.root() / "plain.txt").permissions());
    EXPECT_EQ((std::vector<std::string>{"gamestats.txt", "summary.txt"}), [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(web))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }());
}

// TEAMS.DB owned by another user, imported by a member of its group; and
// TEAMS.DB with a second name. A new file could carry neither, so TEAMS.DB is
// written in place: owner, group, mode and links stay.
TEST_F(WritesTest, TeamsKeepsItsOwnerGroupAndLinks)
{
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "changing users needs root and setpriv";
    constexpr uid_t owner = 4243;
    constexpr gid_t group = 4242;
    struct Case {
        const char* name;
        bool otherOwner;
        bool secondLink;
    };
    for (const Case& c : {Case{"another user's file, imported by a member of its group", true, false},
                          Case{"a second hard link", false, true}}) {
        SCOPED_TRACE(c.name);
        freshFolder();
        const fs::path teams = data("TEAMS.DB");
        const fs::path secondName = folder.root() / "TEAMS-second-name.DB";
        fs::remove(secondName);
        if (c.secondLink)
            fs::create_hard_link(teams, secondName);
        fs::permissions(folder.data(), fs::perms::all);
        ASSERT_EQ(::chown(teams.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(teams.c_str(), 0664), 0);
        struct stat before {};
        ASSERT_EQ(::stat(teams.c_str(), &before), 0);
        const std::string asUser = c.otherOwner ? "setpriv --reuid=65534 --regid=4242 --clear-groups" : "";
        const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n", "", asUser);
        EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
        EXPECT_EQ(result.err.rfind("lineimport: 1 value of 1 team changed; the TEAMS.DB they replaced is kept as " +
                                       shown("backups/TEAMS-"),
                                   0),
                  0u)
            << result.err;
        EXPECT_EQ(result.exitStatus, 0);
        struct stat after {};
        ASSERT_EQ(::stat(teams.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(after.st_ino, before.st_ino);
        TeamsFile imported = league.teams;
        imported.linesBlockByte(0, 0, 9);
        const std::string importedContent(imported.bytes().begin(), imported.bytes().end());
        EXPECT_EQ(readFile(teams), importedContent);
        if (c.secondLink) {
            EXPECT_EQ(readFile(secondName), importedContent);
        }
        std::vector<std::string> backups;
        for (const auto& [name, content] : snapshot()) {
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
            if (name.rfind("backups/", 0) == 0) {
                backups.push_back(name);
                EXPECT_EQ(content, std::string(league.teams.bytes().begin(), league.teams.bytes().end()));
            }
        }
        EXPECT_EQ(backups.size(), 1u);
    }
}
#else
// A spreadsheet holds the box score open without sharing it: the old box
// score stays, and the run says why.
TEST_F(WritesTest, ReportHeldOpenByAnotherProgramIsInUse)
{
    HANDLE sheet = CreateFileW(data("gamestats.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(sheet, INVALID_HANDLE_VALUE);
    const RunResult result = runProgram(GAMESHEET_PROGRAM, folder, "g1 r1\n");
    CloseHandle(sheet);
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "gamesheet: gamestats.txt: is in use by another program; close it and run again\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(readFile(data("gamestats.txt")), oldBoxScore);
    EXPECT_NE(readFile(data("gamesummarystats.txt")), oldSummary);
    for (const auto& [name, content] : snapshot())
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}
#endif

} // namespace
