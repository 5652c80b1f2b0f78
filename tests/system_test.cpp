// What the system can refuse a run besides its files: memory, the console,
// the flush of a folder. Every such run ends with one line naming the cause in
// the system's own words, exit status 1, and its data files whole.

#include "expected.h"
#include "fileio/filelock.h"
#include "fileio/inputfile.h"
#include "fileio/textoutput.h"
#include "programrun.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <istream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define LEAGUE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAGUE_UNDER_ASAN 1
#endif
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

#ifdef LEAGUE_UNDER_ASAN
#define SKIP_UNDER_ASAN(why) GTEST_SKIP() << why
#else
#define SKIP_UNDER_ASAN(why) (void)0
#endif

const std::string oldBoxScore = "last game's box score";
const std::string oldSummary = "last game's summary";

class SystemRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampleLeague().writeTo(folder.data());
        writeFile(folder.data() / "gamestats.txt", oldBoxScore);
        writeFile(folder.data() / "gamesummarystats.txt", oldSummary);
    }
    std::string teams() const { return readFile(folder.data() / "TEAMS.DB"); }
    bool reportsUntouched() const
    {
        return readTextFile(folder.data() / "gamestats.txt") == oldBoxScore &&
               readTextFile(folder.data() / "gamesummarystats.txt") == oldSummary;
    }

    TempFolder folder;
};

TEST_F(SystemRunTest, MemoryExhaustedIsReportedAndNothingWritten)
{
    SKIP_ON_WINDOWS("no address-space limit");
    SKIP_UNDER_ASAN("the sanitizer's shadow memory needs more address space than the limit leaves");
    const std::string limit = "ulimit -v 400000"; // in the program's shell only
    fs::resize_file(folder.data() / "GSUMMARY.DB", 600000000);
    RunResult result = runProgram(GAMESHEET_PROGRAM, folder, "1 2\n", limit);
    EXPECT_EQ(result.out, gamesheetLoadLines);
    EXPECT_EQ(result.err, "gamesheet: GSUMMARY.DB: not enough memory to load its 600000000 bytes\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(reportsUntouched());

    fs::resize_file(folder.data() / "TEAMS.DB", 600000000);
    result = runProgram(LINEEXPORT_PROGRAM, folder, "\n", limit);
    EXPECT_EQ(result.out, linesReadLine);
    EXPECT_EQ(result.err, "lineexport: TEAMS.DB: not enough memory to load its 600000000 bytes\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(fs::file_size(folder.data() / "TEAMS.DB"), 600000000u);
    EXPECT_FALSE(fs::exists(folder.data() / "exportlines.txt"));
}

#ifndef _WIN32
// Runs `program` with its standard output the write end of a pipe whose read
// end is already closed: every console write fails.
RunResult runIntoClosedPipe(const fs::path& program, const TempFolder& folder, const std::string& input)
{
    writeFile(folder.root() / "stdin", input);
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("no pipe");
    ::close(ends[0]);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open((folder.root() / "stdin").c_str(), O_RDONLY);
        const int errors = ::open((folder.root() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::chdir(folder.data().c_str()) == 0 && in >= 0 && errors >= 0 && ::dup2(in, 0) == 0 &&
            ::dup2(ends[1], 1) == 1 && ::dup2(errors, 2) == 2)
            ::execl(program.c_str(), program.filename().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.err = readFile(folder.root() / "stderr");
    return result;
}
#endif

// The console lost on a full disk or into a closed pipe: the data files are
// still written whole, and the run says what happened to the console.
TEST_F(SystemRunTest, ConsoleThatCannotBeWrittenIsReported)
{
    SKIP_ON_WINDOWS("no full device and no closed pipe to hand");
#ifndef _WIN32
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    const std::string toFullDisk = "sh -c 'exec \"$0\" > /dev/full'";
    const std::string before = teams();
    struct Case {
        const char* name;
        std::string reason;
        RunResult (*run)(const fs::path& program, const TempFolder& folder, const std::string& launcher);
    };
    const std::vector<Case> cases{{"a full disk", reason(std::errc::no_space_on_device),
                                   [](const fs::path& program, const TempFolder& f, const std::string& launcher) {
                                       return runProgram(program, f, "1 2\n", "", launcher);
                                   }},
                                  {"a closed pipe", reason(std::errc::broken_pipe),
                                   [](const fs::path& program, const TempFolder& f, const std::string&) {
                                       return runIntoClosedPipe(program, f, "1 2\n");
                                   }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* program : {"gamesheet", "lineexport"}) {
            fs::remove(folder.data() / "exportlines.txt");
            const fs::path path = std::string(program) == "gamesheet" ? GAMESHEET_PROGRAM : LINEEXPORT_PROGRAM;
            const RunResult result = c.run(path, folder, toFullDisk);
            EXPECT_EQ(result.err,
                      std::string(program) + ": standard output: the console could not be written: " + c.reason + "\n");
            EXPECT_EQ(result.exitStatus, 1);
        }
        EXPECT_EQ(teams(), before);
        EXPECT_EQ(readTextFile(folder.data() / "exportlines.txt").size(),
                  fs::file_size(folder.data() / "exportlines.txt"));
        EXPECT_NE(readTextFile(folder.data() / "gamestats.txt").find("END\n"), std::string::npos);
        EXPECT_EQ(folder.dataFiles(),
                  (std::vector<std::string>{"GAME.SAV", "GSUMMARY.DB", "KEY.DB", "TEAMS.DB", "exportlines.txt",
                                            "gamestats.txt", "gamesummarystats.txt"}));
    }
#endif
}

// A flush of the folder after the replace that fails: the export and TEAMS.DB
// hold the new content, but the run says that a power cut could still undo it.
TEST_F(SystemRunTest, FolderThatCannotBeFlushedIsReported)
{
    SKIP_ON_WINDOWS("the replace writes through there; no folder is flushed");
    SKIP_UNDER_ASAN("a preloaded library would come before the sanitizer's runtime");
#ifdef FAIL_FOLDER_SYNC_LIBRARY
    const std::string before = teams();
    const RunResult result =
        runProgram(LINEEXPORT_PROGRAM, folder, "\n", std::string("export LD_PRELOAD=") + FAIL_FOLDER_SYNC_LIBRARY);
    EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
    const std::string unflushed = ": was replaced, but its folder could not be flushed to disk, so a power cut may "
                                  "still undo the change: " +
                                  reason(std::errc::io_error) + "\n";
    EXPECT_EQ(result.err, "lineexport: exportlines.txt" + unflushed + "lineexport: TEAMS.DB" + unflushed);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(teams(), before);
#else
    GTEST_SKIP() << "the programs are linked statically: no library can be preloaded into them";
#endif
}

TEST(InputFile, FailedReadEndsTheInputWithItsReason)
{
    SKIP_ON_WINDOWS("a folder does not open as a file there");
    TempFolder folder;
    std::FILE* file = std::fopen(folder.data().string().c_str(), "r"); // opens on Linux, cannot be read
    ASSERT_NE(file, nullptr);
    fileio::InputFileBuffer buffer(file);
    std::istream in(&buffer);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.readError(), EISDIR);
    std::fclose(file);
}

} // namespace

// A lock that waited while another run wrote TEAMS.DB anew by a rename holds
// the file that the name stands for afterwards, not the replaced one: a third
// run then finds TEAMS.DB locked.
TEST(FileLockTest, WaitEndsLockingTheFileTheNameNowStandsFor)
{
    using namespace std::chrono_literals;
    TempFolder folder;
    const std::filesystem::path teams = folder.data() / "TEAMS.DB";
    writeFile(teams, "old content");
    fileio::FileLock writer;
    ASSERT_EQ(writer.acquire(teams, 0ms), fileio::FileLock::Outcome::locked);

    std::promise<void> waiting;
    const std::function<void()> sayWaiting = [&] { waiting.set_value(); };
    fileio::FileLock waiter;
    std::future<fileio::FileLock::Outcome> waited =
        std::async(std::launch::async, [&] { return waiter.acquire(teams, 20s, 0ms, sayWaiting); });
    waiting.get_future().wait();
    writeFile(folder.data() / "TEAMS.DB.new", "new content");
    std::error_code renamed;
    std::filesystem::rename(folder.data() / "TEAMS.DB.new", teams, renamed);
    writer.release();
    ASSERT_EQ(waited.get(), fileio::FileLock::Outcome::locked);
#ifdef _WIN32
    if (renamed)
        GTEST_SKIP() << "this system renames no file over one that a handle holds open (" << renamed.message()
                     << "), so the name cannot change while a lock waits";
#endif
    ASSERT_FALSE(renamed) << renamed.message();

    fileio::FileLock third;
    EXPECT_EQ(third.acquire(teams, 0ms), fileio::FileLock::Outcome::heldElsewhere);
}

// Console text for a console written wide: each whole UTF-8 sequence (a
// folder's name with accents) as its character, every other byte (a name's
// own 8-bit byte, a broken sequence) as the console's code page shows it, and
// a sequence that the next write ends held back.
TEST(ConsoleText, Utf8AsItsCharactersAndOtherBytesAsTheCodePageShowsThem)
{
    const auto codePage = [](unsigned char byte) -> char16_t { return static_cast<char16_t>(0x2500 + byte); };
    struct Case {
        const char* name;
        std::string text;
        std::u16string wide;
        std::size_t unfinished;
    };
    for (const Case& c : {
             Case{"plain", "C:\\League\n", u"C:\\League\n", 0},
             Case{"accents", "C:\\Jos\xC3\xA9\\Ligue \xE2\x82\xAC", u"C:\\Jos\u00E9\\Ligue \u20AC", 0},
             Case{"beyond 16 bits", "\xF0\x9F\x8F\x92", u"\U0001F3D2", 0},
             Case{"8-bit abbreviation", "\xE9TE: value 1", u"\u25E9TE: value 1", 0},
             Case{"overlong", "\xC0\xAF", u"\u25C0\u25AF", 0},
             Case{"surrogate", "\xED\xA0\x80", u"\u25ED\u25A0\u2580", 0},
             Case{"lead before a letter",
                  "\xC3"
                  "A",
                  u"\u25C3A", 0},
             Case{"cut after its lead", "Jos\xC3", u"Jos", 1},
             Case{"cut inside", "\xE2\x82", u"", 2},
         }) {
        SCOPED_TRACE(c.name);
        std::size_t unfinished = 99;
        EXPECT_EQ(fileio::consoleText(c.text, +codePage, unfinished), c.wide);
        EXPECT_EQ(unfinished, c.unfinished);
    }
}
