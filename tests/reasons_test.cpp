// Inputs that are there but cannot be opened: each run prints the status line
// it always has, then one line that says why and what to do, ends with status
// 1 and changes nothing.

#include "expected.h"
#include "lines/linesformat.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// One program's run with one of its inputs out of reach.
struct UnreadableCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    std::string file;
    std::string statusLine; // the console's line for the file; none for importlines.txt
    std::string afterReason; // what the run says it did about the file, after the reason
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

const std::vector<UnreadableCase>& unreadableCases()
{
    static const std::vector<UnreadableCase> cases{
        {"GameSaveOfGamesheet", GAMESHEET_PROGRAM, {}, "GAME.SAV", "Could not open GAME.SAV\n", ""},
        {"TeamsOfGamesheet", GAMESHEET_PROGRAM, {}, "TEAMS.DB", "Could not open TEAMS.DB\n", ""},
        {"TeamsOfLineexport", LINEEXPORT_PROGRAM, {}, "TEAMS.DB", "Could not open TEAMS.DB for reading\n", ""},
        {"TeamsOfLineimport", LINEIMPORT_PROGRAM, {"--quiet"}, "TEAMS.DB", "Could not open TEAMS.DB for reading\n", ""},
        {"ImportFileOfLineimport",
         LINEIMPORT_PROGRAM,
         {"--quiet"},
         "importlines.txt",
         "",
         "; TEAMS.DB was left unchanged"},
    };
    return cases;
}

// Every file of the data folder with its bytes.
std::map<std::string, std::string> contentsOf(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = readFile(entry.path());
    return contents;
}

class UnreadableInputTest : public ::testing::TestWithParam<UnreadableCase> {
protected:
    void SetUp() override
    {
        const League league = sampleLeague();
        league.writeTo(folder.data());
        std::ostringstream exported;
        lines::writeLinesText(leaguedb::FileBuffer(league.teams.bytes()), exported);
        writeFile(folder.data() / "importlines.txt", exported.str());
        writeFile(folder.data() / "gamestats.txt", "last game's box score\n");
        writeFile(folder.data() / "gamesummarystats.txt", "last game's summary\n");
    }

    // Runs the case's program with its file out of reach, and checks the
    // console, the reason line and the status; the files are compared with
    // `before` once the file is within reach again.
    void checkRun(const UnreadableCase& c, const std::string& launcher, const std::string& reasonLine)
    {
        const RunResult result = runProgram(c.program, folder, "12 3\n\n", "", launcher, c.arguments);
        if (!c.statusLine.empty()) {
            EXPECT_NE(("\n" + result.out).find("\n" + c.statusLine), std::string::npos) << result.out;
        }
        EXPECT_EQ(result.err,
                  fs::path(c.program).stem().string() + ": " + c.file + ": " + reasonLine + c.afterReason + "\n");
        EXPECT_EQ(result.exitStatus, 1);
    }

    TempFolder folder;
};

#ifndef _WIN32
// A file of mode 000 (or 600 for another user): root may read anything, so
// the programs then run as an ordinary user.
TEST_P(UnreadableInputTest, ForTheRunningUserSaysSo)
{
    const UnreadableCase& c = GetParam();
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    if (!asUser.empty() && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv (Debian package util-linux)";
    fs::permissions(folder.data(), fs::perms::all);
    for (const auto& entry : fs::directory_iterator(folder.data()))
        fs::permissions(entry.path(), fs::perms(0666));
    const auto before = contentsOf(folder.data());
    fs::permissions(folder.data() / c.file, fs::perms::none);
    checkRun(c, asUser,
             "cannot be opened: " + reason(std::errc::permission_denied) +
                 "; the user running the program may not read it");
    fs::permissions(folder.data() / c.file, fs::perms(0644));
    EXPECT_EQ(contentsOf(folder.data()), before);
}
#else
// Another program, as the game or a spreadsheet may, holds the file open;
// it ends when the test lets go of its standard input.
class HeldByAnotherProgram {
public:
    HeldByAnotherProgram(const fs::path& file, const wchar_t* sharing)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inputRead = nullptr;
        HANDLE outputWrite = nullptr;
        if (!CreatePipe(&inputRead, &input_, &inheritable, 0) || !CreatePipe(&output_, &outputWrite, &inheritable, 0))
            throw std::runtime_error("holdfile: cannot make its pipes");
        // The test's own ends stay out of every program it starts.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = L"\"" + fs::path(HOLDFILE_PROGRAM).make_preferred().wstring() + L"\" \"" +
                               fs::path(file).make_preferred().wstring() + L"\" " + sharing;
        const bool started =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
        if (!started)
            throw std::runtime_error("holdfile: cannot start it");
        CloseHandle(process_.hThread);
        char said[5] = {};
        DWORD got = 0;
        if (!ReadFile(output_, said, 5, &got, nullptr) || std::string(said, got) != "held\n")
            throw std::runtime_error("holdfile: the file was not held");
    }
    ~HeldByAnotherProgram()
    {
        CloseHandle(input_);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
        CloseHandle(output_);
    }
    HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
    HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_{};
};

TEST_P(UnreadableInputTest, HeldWithoutSharingIsInUse)
{
    const UnreadableCase& c = GetParam();
    const bool database = c.file != "importlines.txt";
    const auto before = contentsOf(folder.data());
    {
        const HeldByAnotherProgram held(folder.data() / c.file, L"none");
        checkRun(c, "",
                 std::string("is in use by another program; close ") + (database ? "the game" : "it") +
                     " and run again");
    }
    EXPECT_EQ(contentsOf(folder.data()), before);
}

// The game shares TEAMS.DB for reading: it is read, and the write-back says
// who holds it.
TEST(HeldTeams, SharedForReadingOnlyIsInUseForTheWrite)
{
    TempFolder folder;
    const League league = sampleLeague();
    league.writeTo(folder.data());
    std::ostringstream exported;
    lines::writeLinesText(leaguedb::FileBuffer(TeamsFile(league.teams).linesBlockByte(4, 2, 9).bytes()), exported);
    writeFile(folder.data() / "importlines.txt", exported.str());
    const std::string before = readFile(folder.data() / "TEAMS.DB");
    {
        const HeldByAnotherProgram game(folder.data() / "TEAMS.DB", L"read");
        const RunResult result = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {"--quiet"});
        EXPECT_EQ(result.out, linesReadLine + "Could not open TEAMS.DB for writing\n");
        EXPECT_EQ(result.err, "lineimport: TEAMS.DB: is in use by another program; close the game and run again; "
                              "nothing was changed\n");
        EXPECT_EQ(result.exitStatus, 1);
    }
    EXPECT_EQ(readFile(folder.data() / "TEAMS.DB"), before);
}
#endif

INSTANTIATE_TEST_SUITE_P(Inputs, UnreadableInputTest, ::testing::ValuesIn(unreadableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
