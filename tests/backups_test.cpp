// The backups of TEAMS.DB: every import that changes TEAMS.DB keeps the file
// it replaces in the folder "backups", the 10 newest stay, an operator's own
// files are never touched, `lineimport --undo` puts the newest back (and can
// itself be undone), and the preview refuses what the import refuses.

#include "expected.h"
#include "lines/linesformat.h"
#include "fileio/replacement.h"
#include "programrun.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include "caughtrun.h"

#include <csignal>
#include <unistd.h>
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class BackupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        league.writeTo(folder.data());
        std::ostringstream exported;
        lines::writeLinesText(leaguedb::FileBuffer(league.teams.bytes()), exported);
        exportText = exported.str();
    }

    fs::path data(const std::string& name) const { return folder.data() / name; }
    std::string teams() const { return readFile(data("TEAMS.DB")); }

    // TEAMS.DB as an import of `value` into the first team's value 1 leaves it.
    std::string teamsWith(int value) const
    {
        TeamsFile edited = league.teams;
        edited.linesBlockByte(0, 0, static_cast<std::uint8_t>(value));
        return {edited.bytes().begin(), edited.bytes().end()};
    }

    RunResult import(int value, const std::vector<std::string>& arguments = {})
    {
        std::string text = exportText;
        text.replace(4, 1, std::to_string(value)); // the first team's value 1, 0 in the sample league
        writeFile(data("importlines.txt"), text);
        return runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", arguments);
    }
    RunResult undo(const std::vector<std::string>& more = {})
    {
        std::vector<std::string> arguments{"--undo"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runWithArguments(LINEIMPORT_PROGRAM, folder, "", arguments);
    }

    // The files in the folder of backups, oldest first: those of the older
    // name form by name, then the numbered ones by number.
    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        if (!fs::is_directory(data("backups")))
            return names;
        for (const auto& entry : fs::directory_iterator(data("backups")))
            names.push_back(entry.path().filename().string());
        const auto order = [](const std::string& name) {
            long long number = 0;
            return isBackupFileName(name, &number) && number > 0 ? std::pair{1LL, number} : std::pair{0LL, 0LL};
        };
        std::stable_sort(names.begin(), names.end());
        std::stable_sort(names.begin(), names.end(),
                         [&](const std::string& a, const std::string& b) { return order(a) < order(b); });
        return names;
    }
    std::vector<std::string> backupContents() const
    {
        std::vector<std::string> contents;
        for (const std::string& name : backups())
            contents.push_back(readFile(data("backups") / name));
        return contents;
    }

    const League league = sampleLeague();
    const std::string original = std::string(league.teams.bytes().begin(), league.teams.bytes().end());
    std::string exportText;
    TempFolder folder;
};

// TEAMS-NNNN-YYYYMMDD-HHMMSS.DB, the number at least 4 digits.
bool isBackupName(const std::string& name)
{
    long long number = 0;
    return isBackupFileName(name, &number) && number > 0;
}

TEST_F(BackupsTest, ImportKeepsTheFileItReplacesWithItsMode)
{
    fs::permissions(data("TEAMS.DB"), fs::perms(0640));
    const auto mode = fs::status(data("TEAMS.DB")).permissions();
    const RunResult result = import(9);
    EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(teams(), teamsWith(9));
    ASSERT_EQ(backups().size(), 1u);
    // What changed, and where the file it replaced went.
    EXPECT_EQ(result.err, "lineimport: 1 value of 1 team changed; the TEAMS.DB they replaced is kept as " +
                              shown("backups/") + backups().front() + ":\n  ALD: value 1: 0 -> 9\n");
    EXPECT_TRUE(isBackupName(backups().front())) << backups().front();
    EXPECT_EQ(backupContents(), std::vector<std::string>{original});
    EXPECT_EQ(fs::status(data("backups") / backups().front()).permissions(), mode);
}

// Sequences of imports and undos, and what stands afterwards.
struct Sequence {
    const char* name;
    std::vector<int> steps; // a value to import, or undoStep
    int finalValue; // TEAMS.DB as an import of this value leaves it (0: the original)
    std::vector<int> backedUp; // the backups, oldest first, by the same measure
};
constexpr int undoStep = -1;

void PrintTo(const Sequence& c, std::ostream* out) { *out << c.name; }

class BackupSequenceTest : public BackupsTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(BackupSequenceTest, EveryStepIsKept)
{
    for (int step : GetParam().steps) {
        const RunResult result = step == undoStep ? undo() : import(step);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    EXPECT_EQ(teams(), teamsWith(GetParam().finalValue));
    std::vector<std::string> expected;
    for (int value : GetParam().backedUp)
        expected.push_back(teamsWith(value));
    EXPECT_EQ(backupContents(), expected);
}

// The import that keeps an eleventh backup names the oldest, which it removes.
TEST_F(BackupsTest, RemovedOldestBackupIsNamed)
{
    for (int value = 1; value <= 10; ++value)
        ASSERT_EQ(import(value).err.find("was removed"), std::string::npos);
    const std::string oldest = backups().front();
    ASSERT_EQ(oldest.rfind("TEAMS-0001-", 0), 0u) << oldest;
    const RunResult result = import(11);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("lineimport: " + shown("backups/") + oldest +
                              ": was removed, the oldest backup of TEAMS.DB, to keep the ten newest\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(data("backups") / oldest));
}

INSTANTIATE_TEST_SUITE_P(
    Backups, BackupSequenceTest,
    ::testing::Values(
        // The same import twice changes nothing the second time: the original stays the newest backup.
        Sequence{"SameImportTwiceThenUndo", {9, 9, undoStep}, 0, {0, 9}},
        Sequence{"TwoImportsThenUndo", {9, 7, undoStep}, 9, {0, 9, 7}},
        // An undo is kept like an import, so a second undo goes forward again.
        // A content is kept once: the second undo makes the original's backup the newest again.
        Sequence{"ImportUndoUndo", {9, undoStep, undoStep}, 9, {9, 0}},
        Sequence{"ElevenImportsKeepTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Undos go back and forth between the last two states; the history before them stays whole.
        Sequence{"TenUndosLeaveTheHistoryWhole",
                 {1, 2, 3, 4, 5, undoStep, undoStep, undoStep, undoStep, undoStep, undoStep, undoStep, undoStep,
                  undoStep, undoStep},
                 5,
                 {0, 1, 2, 3, 5, 4}},
        // The TEAMS.DB an undo replaces is kept already: that backup becomes the newest, no copy is written.
        Sequence{"RepeatedContentIsKeptOnce", {9, 7, undoStep, undoStep, undoStep}, 9, {0, 9, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupsTest, UndoSaysWhatItPutBackAndWhatThatChanged)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    const std::string restored = shown("backups/") + backups().front();
    // The game changes one byte of its own data since then.
    std::string played = teams();
    played.at(3) = static_cast<char>(played.at(3) + 1);
    writeFile(data("TEAMS.DB"), played);
    const std::string changes = "ALD: value 1: 9 -> 0\n1 other byte of TEAMS.DB (the game's own data, played games "
                                "among them) differs from the backup and goes back with it.\n";

    const RunResult preview = undo({"-n"});
    EXPECT_EQ(withBackupNamesMasked(preview.out),
              withBackupNamesMasked(undoPreviewLine + linesReadLine + "Would put back " + restored + ":\n" + changes +
                                    "A real run would put back " + restored +
                                    " and keep the TEAMS.DB it replaces as backups/TEAMS-*.DB.\n"));
    EXPECT_EQ(preview.err, "");
    EXPECT_EQ(preview.exitStatus, 0);
    EXPECT_EQ(teams(), played);
    EXPECT_EQ(backups().size(), 1u);

    const RunResult result = undo();
    ASSERT_EQ(backups().size(), 2u);
    EXPECT_EQ(result.out, linesReadLine + linesWriteLine + "Put back " + restored +
                              "; the TEAMS.DB it replaced is kept as " + shown("backups/") + backups().back() + ":\n" +
                              changes);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(teams(), original);
    EXPECT_EQ(backupContents(), (std::vector<std::string>{original, played}));
}

TEST_F(BackupsTest, UndoWithoutABackupChangesNothing)
{
    for (const std::vector<std::string>& more : {std::vector<std::string>{}, std::vector<std::string>{"-n"}}) {
        const RunResult result = undo(more);
        EXPECT_EQ(result.out, (more.empty() ? "" : undoPreviewLine) + linesReadLine);
        EXPECT_EQ(result.err, "lineimport: backups: holds no backup of TEAMS.DB to go back to; nothing was changed\n");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(teams(), original);
        EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"GAME.SAV", "GSUMMARY.DB", "KEY.DB", "TEAMS.DB"}));
    }
}

// An operator's own TEAMS.DB.bak, and files of theirs in the folder of
// backups, outlive any number of imports.
TEST_F(BackupsTest, OperatorsOwnFilesAreNeverTouched)
{
    writeFile(data("TEAMS.DB.bak"), "my backup of last season");
    fs::create_directory(data("backups"));
    writeFile(data("backups") / "notes.txt", "keep these");
    writeFile(data("backups") / "TEAMS-before-the-trade.DB", "my copy");
    fs::create_directory(data("backups") / "TEAMS-20200101-000000.DB"); // a folder of the pattern
    for (int value = 1; value <= 11; ++value)
        ASSERT_EQ(import(value).exitStatus, 0);
    EXPECT_EQ(readFile(data("TEAMS.DB.bak")), "my backup of last season");
    EXPECT_EQ(readFile(data("backups") / "notes.txt"), "keep these");
    EXPECT_EQ(readFile(data("backups") / "TEAMS-before-the-trade.DB"), "my copy");
    EXPECT_TRUE(fs::is_directory(data("backups") / "TEAMS-20200101-000000.DB"));
    std::size_t ours = 0;
    for (const std::string& name : backups())
        ours += isBackupName(name) && fs::is_regular_file(data("backups") / name);
    EXPECT_EQ(ours, 10u);
    EXPECT_EQ(backups().size(), 13u);
}

// TEAMS.DB made a link to one of its backups (an undo by hand): an import
// would write the backup itself.
TEST_F(BackupsTest, TeamsThatIsOneOfItsBackupsIsRefused)
{
    SKIP_ON_WINDOWS("no symlinks for an ordinary user");
    fs::create_directory(data("backups"));
    fs::rename(data("TEAMS.DB"), data("backups") / "TEAMS-20260101-120000.DB");
    fs::create_symlink(fs::path("backups") / "TEAMS-20260101-120000.DB", data("TEAMS.DB"));
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"-n"}}) {
        const RunResult result = import(9, arguments);
        EXPECT_EQ(result.out, (arguments.empty() ? "" : importPreviewLine) + linesReadLine);
        EXPECT_EQ(result.err, "lineimport: " + shown("backups/TEAMS-20260101-120000.DB") +
                                  ": is the same file as TEAMS.DB; nothing "
                                  "was written\n");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(readFile(data("backups") / "TEAMS-20260101-120000.DB"), original);
        EXPECT_EQ(backups(), std::vector<std::string>{"TEAMS-20260101-120000.DB"});
    }
}

// The folder of backups kept elsewhere through a link: the backups go there.
TEST_F(BackupsTest, LinkedFolderOfBackupsIsFollowed)
{
    SKIP_ON_WINDOWS("no symlinks for an ordinary user");
    const fs::path elsewhere = folder.root() / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(elsewhere, data("backups"));
    const RunResult result = import(9);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(data("backups")));
    EXPECT_EQ(backupContents(), std::vector<std::string>{original});
    EXPECT_EQ(undo().exitStatus, 0);
    EXPECT_EQ(teams(), original);
}

// Whatever stops the import before it writes stops its preview the same way.
TEST_F(BackupsTest, PreviewRefusesWhatTheImportRefuses)
{
#ifdef _WIN32
    const std::string asUser;
#else
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const bool canChangeUser = asUser.empty() || ::access("/usr/bin/setpriv", X_OK) == 0;
#endif
    struct Case {
        const char* name;
        bool needsAnotherUser;
        void (*prepare)(const fs::path& data);
        std::string err;
    };
    const std::string notKept = "the backup of TEAMS.DB could not be kept, so nothing was changed: ";
    std::vector<Case> cases{
        {"a file where the folder of backups goes", false,
         [](const fs::path& data) { writeFile(data / "backups", "not a folder"); },
         "lineimport: backups: " + notKept + "a file stands where the folder of backups goes\n"},
#ifndef _WIN32
        {"a link that leads to no folder where the folder of backups goes", false,
         [](const fs::path& data) { fs::create_symlink(data.parent_path() / "nowhere", data / "backups"); },
         "lineimport: backups: " + notKept +
             "a link that leads to no folder stands where the folder of backups goes\n"},
        {"a read-only folder of backups", true,
         [](const fs::path& data) {
             fs::create_directory(data / "backups");
             fs::permissions(data / "backups", fs::perms(0555));
         },
         "lineimport: backups: " + notKept + reason(std::errc::permission_denied) + "\n"},
        {"a folder that accepts no new file", true,
         [](const fs::path& data) { fs::permissions(data, fs::perms(0555)); },
         "lineimport: TEAMS.DB: no new file can be made in its folder, so it cannot be replaced safely; nothing was "
         "changed: " +
             reason(std::errc::permission_denied) + "\n"},
#endif
        {"a read-only TEAMS.DB", true,
         [](const fs::path& data) { fs::permissions(data / "TEAMS.DB", fs::perms(0444)); },
         "lineimport: TEAMS.DB: may not be written, so nothing was changed: " + reason(std::errc::permission_denied) +
             "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#ifndef _WIN32
        if (c.needsAnotherUser && !canChangeUser)
            continue;
#endif
        TempFolder fresh;
        league.writeTo(fresh.data());
        fs::permissions(fresh.data(), fs::perms::all);
        fs::permissions(fresh.data() / "TEAMS.DB", fs::perms(0666)); // writable by the other user too
        std::string text = exportText;
        text.replace(4, 1, "9");
        writeFile(fresh.data() / "importlines.txt", text);
        c.prepare(fresh.data());
        const std::string launcher = c.needsAnotherUser ? asUser : "";
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-n"}, std::vector<std::string>{}}) {
            const RunResult result =
                runProgram(LINEIMPORT_PROGRAM, fresh, "\n", /* shellSetup */ "", launcher, arguments);
            EXPECT_EQ(result.err, c.err) << (arguments.empty() ? "the import" : "the preview");
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_EQ(readFile(fresh.data() / "TEAMS.DB"), original);
        }
        fs::permissions(fresh.data(), fs::perms::all);
        std::error_code ignored;
        fs::permissions(fresh.data() / "backups", fs::perms::all, ignored);
        fs::permissions(fresh.data() / "TEAMS.DB", fs::perms(0666));
    }
}

// Backups written while the clock was ahead: their file times play no part,
// so nothing just written is pruned and --undo goes to the last import.
TEST_F(BackupsTest, FileTimesPlayNoPart)
{
    for (int value = 1; value <= 10; ++value)
        ASSERT_EQ(import(value).exitStatus, 0);
    const auto ahead = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 50);
    for (const std::string& name : backups())
        fs::last_write_time(data("backups") / name, ahead);
    ASSERT_EQ(import(11).exitStatus, 0);
    EXPECT_EQ(backupContents().back(), teamsWith(10)) << "the backup just written is the newest";
    EXPECT_EQ(backups().size(), 10u);
    const RunResult result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), teamsWith(10));
}

// Backups of the older name form count as older than every numbered one,
// among themselves by name, in the prune too.
TEST_F(BackupsTest, OlderNameFormCountsAsOlder)
{
    fs::create_directory(data("backups"));
    writeFile(data("backups") / "TEAMS-20991231-235959.DB", teamsWith(50));
    writeFile(data("backups") / "TEAMS-20991231-235959-2.DB", teamsWith(51));
    for (int value = 1; value <= 9; ++value)
        ASSERT_EQ(import(value).exitStatus, 0);
    // 9 numbered and 2 of the older form: the oldest of these, by name, goes.
    EXPECT_FALSE(fs::exists(data("backups") / "TEAMS-20991231-235959.DB"));
    EXPECT_EQ(readFile(data("backups") / "TEAMS-20991231-235959-2.DB"), teamsWith(51));
    ASSERT_EQ(undo().exitStatus, 0);
    EXPECT_EQ(teams(), teamsWith(8));
}

// A damaged backup is named, never put back by --undo, never counted among
// the 10 kept and never removed; the next number is still one higher.
TEST_F(BackupsTest, DamagedBackupIsPassedOver)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    ASSERT_EQ(import(7).exitStatus, 0);
    const std::string damaged = "TEAMS-0003-20991231-235959.DB";
    writeFile(data("backups") / damaged, teamsWith(5).substr(0, 100));
    const RunResult result = undo();
    EXPECT_EQ(result.err, "lineimport: " + shown("backups/") + damaged +
                              ": warning: is 100 bytes long; the 26 team records need 19344; this damaged backup was "
                              "passed over\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(teams(), teamsWith(9));
    EXPECT_NE(result.out.find("Put back " + shown("backups/TEAMS-0002-")), std::string::npos) << result.out;
    EXPECT_EQ(backups().back().substr(0, 11), "TEAMS-0004-");
    for (int value = 10; value <= 21; ++value)
        ASSERT_EQ(import(value).exitStatus, 0);
    EXPECT_TRUE(fs::exists(data("backups") / damaged));
    EXPECT_EQ(backups().size(), 11u); // the 10 whole ones and the damaged one
}

// --restore puts back the backup it names, by number or by file name,
// through the same write-back; a name or number that is no backup changes
// nothing.
TEST_F(BackupsTest, RestoreByNumberAndByName)
{
    for (int value : {1, 2, 3})
        ASSERT_EQ(import(value).exitStatus, 0);
    const auto restore = [this](const std::string& which, const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments{"--restore", which};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runWithArguments(LINEIMPORT_PROGRAM, folder, "", arguments);
    };
    RunResult result = restore("1", {"-n"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 52), "Preview of the restore (--restore -n): nothing is wr");
    EXPECT_EQ(teams(), teamsWith(3));
    result = restore("1");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), original);
    EXPECT_EQ(backupContents(), (std::vector<std::string>{original, teamsWith(1), teamsWith(2), teamsWith(3)}));
    // The undo's preview names the backup it would reuse: TEAMS.DB as it is now is kept already, as number 1.
    result = undo({"-n"});
    EXPECT_NE(result.out.find("and keep the TEAMS.DB it replaces as " + shown("backups/TEAMS-0005-")),
              std::string::npos)
        << result.out;
    EXPECT_NE(
        result.out.find("(" + shown("backups/") + backups().front() + ", which holds the same bytes, renamed).\n"),
        std::string::npos)
        << result.out;
    const std::string second = backups().at(2); // TEAMS-0003-…: the TEAMS.DB the third import replaced
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--restore=" + second}); // by name, with "="
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), teamsWith(2));

    // One way back at a time.
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--undo", "--restore", "1"});
    EXPECT_EQ(result.err, "lineimport: --undo, --backups and --restore go one at a time; see 'lineimport --help'\n");
    EXPECT_EQ(result.exitStatus, 2);
    // The list changes nothing: no preview of it, and nothing to quiet.
    for (const char* option : {"-n", "-q"}) {
        result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--backups", option});
        EXPECT_EQ(result.err, "lineimport: --backups takes no " + std::string(option) +
                                  ": it changes nothing, so there is nothing to preview or quiet; see 'lineimport "
                                  "--help'\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.exitStatus, 2);
    }

    const std::string before = teams();
    const auto files = backups();
    for (const std::string& none : {std::string("99"), std::string("notes.txt"), "../backups/" + second}) {
        SCOPED_TRACE(none);
        result = restore(none);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.err.find(none == "99" ? "holds no backup numbered 99" : "is no backup in the folder backups"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(teams(), before);
        EXPECT_EQ(backups(), files);
    }
}

// --backups lists them newest first, with how each differs from TEAMS.DB.
TEST_F(BackupsTest, BackupsAreListedNewestFirst)
{
    for (int value : {1, 2})
        ASSERT_EQ(import(value).exitStatus, 0);
    writeFile(data("backups") / "TEAMS-20200101-101010.DB", teamsWith(2));
    writeFile(data("backups") / "TEAMS-0009-20200101-101010.DB", "short");
    const RunResult result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--backups"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<std::string> rows;
    std::istringstream lines(result.out);
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    ASSERT_EQ(rows.size(), 8u) << result.out;
    EXPECT_EQ(rows.at(0), linesReadLine.substr(0, linesReadLine.size() - 1));
    EXPECT_EQ(rows.at(2),
              "     9  TEAMS-0009-20200101-101010.DB  2020-01-01 10:10:10  damaged: is 5 bytes long; the 26 "
              "team records need 19344");
    EXPECT_EQ(rows.at(3).substr(0, 8), "     2  ");
    EXPECT_TRUE(rows.at(3).ends_with("  1 value of 1 team and no other byte differ")) << rows.at(3);
    EXPECT_EQ(rows.at(4).substr(0, 8), "     1  ");
    EXPECT_EQ(rows.at(5), "     -  TEAMS-20200101-101010.DB  2020-01-01 10:10:10  the same as TEAMS.DB");
}

// Back when TEAMS.DB is lost or cut short: --undo puts the newest backup in
// its place; a short TEAMS.DB is the operator's file still, kept first.
TEST_F(BackupsTest, UndoWorksWithTeamsMissingOrCutShort)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    fs::remove(data("TEAMS.DB"));
    RunResult result = undo({"-n"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_FALSE(fs::exists(data("TEAMS.DB")));
    result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "lineimport: TEAMS.DB: is not in the data folder; there is nothing to keep, and a backup "
                          "put back becomes TEAMS.DB\n");
    EXPECT_EQ(teams(), original);
    EXPECT_EQ(backups().size(), 1u);

    const std::string cut = teamsWith(9).substr(0, 5000);
    writeFile(data("TEAMS.DB"), cut);
    result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), original);
    EXPECT_EQ(backupContents().back(), cut) << "the short TEAMS.DB is kept first";
    // A damaged backup is never put back by --undo: the next one goes back to the whole one.
    EXPECT_EQ(undo().exitStatus, 1);
    EXPECT_EQ(teams(), original);
}

// The way back where TEAMS.DB is lost, empty or whole, each said as it is:
// a link to a lost file is made where it points; an empty TEAMS.DB gets all
// the lines back; a damaged backup never replaces a whole TEAMS.DB but
// stands in for a lost one; a killed attempt's leftover goes as TEAMS.DB is
// made anew.
TEST_F(BackupsTest, WayBackOverALostOrEmptyTeams)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    const std::string damaged = "TEAMS-0042-20261217-120000.DB";
    writeFile(data("backups") / damaged, "x");
    RunResult result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--restore", "42"});
    EXPECT_EQ(result.err, "lineimport: " + shown("backups/") + damaged +
                              ": is 1 byte long; the 26 team records need 19344, and TEAMS.DB is whole, so it is not "
                              "put back in its place; to put it back all the same, close the game and copy it over "
                              "TEAMS.DB by hand; nothing was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(teams(), teamsWith(9));

    writeFile(data("TEAMS.DB"), "");
    result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("TEAMS.DB is 0 bytes long, shorter than the team records: the backup puts back the "
                              "lines of all 26 teams and every other byte.\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("would"), std::string::npos) << result.out;
    EXPECT_EQ(teams(), original);

#ifndef _WIN32
    fs::remove(data("TEAMS.DB"));
    fs::create_directory(folder.root() / "elsewhere");
    fs::create_symlink(folder.root() / "elsewhere" / "TEAMS.DB", data("TEAMS.DB"));
    writeFile(folder.root() / "elsewhere" / "TEAMS.DB.tmp-0123abcd", "left by a killed run");
    result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
              "lineimport: TEAMS.DB: is a link to " + (folder.root() / "elsewhere" / "TEAMS.DB").string() +
                  ", which is not there; there is nothing to keep, and a backup put back is made there\n");
    EXPECT_TRUE(fs::is_symlink(data("TEAMS.DB")));
    EXPECT_EQ(readFile(folder.root() / "elsewhere" / "TEAMS.DB"), original);
    EXPECT_FALSE(fs::exists(folder.root() / "elsewhere" / "TEAMS.DB.tmp-0123abcd"));
    fs::remove(folder.root() / "elsewhere" / "TEAMS.DB");
    result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.err, "lineexport: TEAMS.DB: is a link to " + (folder.root() / "elsewhere" / "TEAMS.DB").string() +
                              ", which is not there: " + notFoundReason() + "\n");
    EXPECT_EQ(result.exitStatus, 1);
#endif

    fs::remove(data("TEAMS.DB"));
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"--restore", "42"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find(damaged + ": warning: is 1 byte long; the 26 team records need 19344; it is put back "
                                        "as you asked\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(teams(), "x");
}

// The backup commands where no league is (the unzipped programs' folder):
// where they ran and where to run, never a backup to put back; in the folder
// of backups itself, the data folder above it. A data folder that lost its
// TEAMS.DB still gets it back.
TEST_F(BackupsTest, BackupCommandsOutsideADataFolderSayWhereToRun)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    TempFolder programs;
    const auto shownCanonical = [](const fs::path& path) {
        const auto text = fs::canonical(path).make_preferred().u8string();
        return std::string(text.begin(), text.end());
    };
#ifdef _WIN32
    const std::string droppedHint = "drop that folder on the program, or ";
#else
    const std::string droppedHint;
#endif
    const std::string inTheBackups = "lineimport: TEAMS.DB: not found in " + shownCanonical(data("backups")) +
                                     ", the folder of TEAMS.DB's backups: " + notFoundReason() +
                                     "; run the program in the data folder above it, " + shownCanonical(folder.data()) +
                                     ", or " + droppedHint + "give it with -C FOLDER\n";
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"--backups"}, {"--undo"}, {"--undo", "-n"}, {"--restore", "1"}, {"--restore", "1", "-n"}}) {
        SCOPED_TRACE(words.front() + " " + std::to_string(words.size()));
        RunResult result = runWithArguments(LINEIMPORT_PROGRAM, programs, "", words);
        EXPECT_EQ(result.err, inFolder(notInDataFolder("lineimport", "TEAMS.DB"), programs.data()));
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_TRUE(programs.dataFiles().empty());

        std::vector<std::string> inBackups{"-C", "backups"};
        inBackups.insert(inBackups.end(), words.begin(), words.end());
        result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", inBackups);
        EXPECT_EQ(result.err, inTheBackups);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(teams(), teamsWith(9));
    }
    fs::remove(data("TEAMS.DB"));
    for (const char* file : {"KEY.DB", "GAME.SAV", "GSUMMARY.DB"})
        fs::remove(data(file));
    const RunResult result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), original);
}

#ifdef _WIN32
// The files of the Windows zip to double-click, beside the program in the
// data folder as an operator keeps them: each runs in its own folder; the
// undo goes on only after its preview and a Y.
TEST_F(BackupsTest, DoubleClickFilesRunInTheirFolder)
{
    fs::copy_file(fs::path(LINEIMPORT_PROGRAM), data("lineimport.exe"));
    for (const char* name : {"preview-import.cmd", "undo-last-import.cmd", "list-backups.cmd"})
        fs::copy_file(fs::path(WINDOWS_COMMANDS_FOLDER) / name, data(name));
    ASSERT_EQ(import(9).exitStatus, 0);

    RunResult result = runProgram(data("undo-last-import.cmd"), folder, "N\n");
    EXPECT_NE(result.out.find(undoPreviewLine), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Nothing was changed."), std::string::npos) << result.out;
    // Played games go back only where other bytes differ, as the preview says.
    EXPECT_NE(result.out.find("No other byte of TEAMS.DB differs."), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("played"), std::string::npos) << result.out;
    EXPECT_EQ(teams(), teamsWith(9));

    result = runProgram(data("undo-last-import.cmd"), folder, "Y\n");
    EXPECT_NE(result.out.find("Put back " + shown("backups/")), std::string::npos) << result.out;
    EXPECT_EQ(teams(), original);

    result = runProgram(data("list-backups.cmd"), folder, "\n");
    EXPECT_NE(result.out.find("Backups of TEAMS.DB in the folder backups, newest first"), std::string::npos)
        << result.out;

    std::string text = exportText;
    text.replace(4, 1, "7");
    writeFile(data("importlines.txt"), text);
    result = runProgram(data("preview-import.cmd"), folder, "\n");
    EXPECT_NE(result.out.find(importPreviewLine), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("ALD: value 1: 0 -> 7"), std::string::npos) << result.out;
    EXPECT_EQ(teams(), original);

    // In the unzipped programs' folder: where it ran and where to run.
    TempFolder programs;
    fs::copy_file(fs::path(LINEIMPORT_PROGRAM), programs.data() / "lineimport.exe");
    fs::copy_file(fs::path(WINDOWS_COMMANDS_FOLDER) / "list-backups.cmd", programs.data() / "list-backups.cmd");
    result = runProgram(programs.data() / "list-backups.cmd", programs, "\n");
    EXPECT_EQ(result.err, inFolder(notInDataFolder("lineimport", "TEAMS.DB"), programs.data()));
    EXPECT_EQ(result.out.find("put back"), std::string::npos) << result.out;
}
#endif

#ifndef _WIN32
// A name that a file takes meanwhile (copied there by hand): the backup
// takes the next number and the file stays as it was.
TEST_F(BackupsTest, TakenNameGivesTheNextNumber)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    std::string text = exportText;
    text.replace(4, 1, "7");
    writeFile(data("importlines.txt"), text);
    CaughtRun run(LINEIMPORT_PROGRAM, folder, "backup written");
    ASSERT_TRUE(run.caught());
    std::string temporary;
    for (const auto& entry : fs::directory_iterator(data("backups")))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            temporary = entry.path().filename().string();
    ASSERT_EQ(temporary.substr(0, 11), "TEAMS-0002-");
    const std::string taken = temporary.substr(0, temporary.find(".tmp-"));
    writeFile(data("backups") / taken, "copied here by hand");
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(readFile(data("backups") / taken), "copied here by hand");
    EXPECT_EQ(backups().back().substr(0, 11), "TEAMS-0003-");
    EXPECT_EQ(readFile(data("backups") / backups().back()), teamsWith(9));
    EXPECT_EQ(teams(), teamsWith(7));
}

// An undo killed between its two renames (the backup kept, TEAMS.DB not yet
// replaced) leaves a newest backup equal to TEAMS.DB: the next --undo passes
// over it and reaches the one the operator wanted.
TEST_F(BackupsTest, UndoKilledBetweenItsRenamesIsNotStuck)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    ASSERT_EQ(import(7).exitStatus, 0);
    {
        CaughtRun run(LINEIMPORT_PROGRAM, folder, "backup kept", "", "--undo");
        ASSERT_TRUE(run.caught());
        run.sendSignal(SIGKILL);
        EXPECT_EQ(run.finish().exitStatus, endedBy(SIGKILL));
    }
    EXPECT_EQ(teams(), teamsWith(7));
    EXPECT_EQ(backupContents().back(), teamsWith(7));
    const RunResult result = undo();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(teams(), teamsWith(9));
}

// A TEAMS.DB that appears while a restore makes it anew (the game, a copy
// by hand) is never written over.
TEST_F(BackupsTest, TeamsThatAppearsDuringARestoreIsKept)
{
    ASSERT_EQ(import(9).exitStatus, 0);
    fs::remove(data("TEAMS.DB"));
    CaughtRun run(LINEIMPORT_PROGRAM, folder, "flushed TEAMS.DB", "", "--undo");
    ASSERT_TRUE(run.caught());
    writeFile(data("TEAMS.DB"), teamsWith(5));
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("lineimport: TEAMS.DB: appeared while it was being restored; it was left as it is\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(teams(), teamsWith(5));
    for (const auto& entry : fs::directory_iterator(folder.data()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// TEAMS.DB written in place (it has another hard link) and torn part way,
// as a power cut leaves it: the record beside it tells every program so.
// gamesheet, lineexport and an import stop before writing; --undo puts back
// the backup the record names and keeps the torn file aside, where no later
// undo goes; a record of a write that never began, or that finished, goes.
class TornWriteTest : public BackupsTest {
protected:
    void SetUp() override
    {
        BackupsTest::SetUp();
        fs::create_hard_link(data("TEAMS.DB"), folder.root() / "TEAMS-elsewhere.DB");
        // A value changed in every team, so that every slice of TEAMS.DB holds a change.
        std::string text = exportText;
        TeamsFile changed = league.teams;
        for (int team = 0; team < 26; ++team)
            changed.linesBlockByte(team, 10, 99);
        std::ostringstream exported;
        lines::writeLinesText(leaguedb::FileBuffer(changed.bytes()), exported);
        writeFile(data("importlines.txt"), exported.str());
        now = std::string(changed.bytes().begin(), changed.bytes().end());
    }

    // An import killed at `step` of its in-place write.
    void importKilledAt(const std::string& step)
    {
        CaughtRun run(LINEIMPORT_PROGRAM, folder, step);
        ASSERT_TRUE(run.caught());
        run.sendSignal(SIGKILL);
        run.finish();
        ASSERT_TRUE(fs::exists(data("TEAMS.DB.writing")));
    }

    std::string now; // TEAMS.DB as the import writes it
};

TEST_F(TornWriteTest, EveryProgramTellsATornTeamsAndTheUndoPutsItsBackupBack)
{
    for (const std::size_t slices : {std::size_t{1}, std::size_t{19}, std::size_t{36}}) {
        SCOPED_TRACE(slices);
        fs::remove_all(data("backups"));
        writeFile(data("TEAMS.DB"), original); // in place: the hard link stays
        importKilledAt("in-place record written");
        const std::string backup = backups().back();
        const std::string torn = now.substr(0, 512 * slices) + original.substr(512 * slices);
        writeFile(data("TEAMS.DB"), torn);
        const std::string tornLine = "TEAMS.DB: an in-place write of it stopped part way (a power cut, or the run was "
                                     "killed), so some of its teams' lines are new and others old; " +
                                     shown("backups/") + backup +
                                     " holds it as it was before: run lineimport --undo to put that back; nothing "
                                     "was written\n";
        for (const auto& [program, arguments] :
             std::vector<std::pair<const char*, std::vector<std::string>>>{{GAMESHEET_PROGRAM, {}},
                                                                           {LINEEXPORT_PROGRAM, {}},
                                                                           {LINEIMPORT_PROGRAM, {}},
                                                                           {LINEIMPORT_PROGRAM, {"-n"}}}) {
            const RunResult result = runWithArguments(program, folder, "1 1\n\n", arguments);
            EXPECT_EQ(result.exitStatus, 1) << program;
            EXPECT_NE(result.err.find(tornLine), std::string::npos) << program << ": " << result.err;
            EXPECT_EQ(teams(), torn);
        }
        EXPECT_FALSE(fs::exists(data("gamestats.txt")));
        EXPECT_FALSE(fs::exists(data("exportlines.txt")));

        RunResult result = undo();
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(teams(), original);
        EXPECT_EQ(fs::hard_link_count(data("TEAMS.DB")), 2u);
        EXPECT_FALSE(fs::exists(data("TEAMS.DB.writing")));
        std::vector<std::string> aside;
        for (const std::string& name : backups())
            if (name.rfind("torn-TEAMS-", 0) == 0)
                aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(data("backups") / aside.front()), torn);
        // No later undo goes back to the torn file.
        result = undo();
        EXPECT_NE(teams(), torn);
    }
}

TEST_F(TornWriteTest, RecordOfAWriteThatNeverBeganFinishedOrWasWrittenOverGoes)
{
    importKilledAt("in-place record written");
    RunResult result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "lineexport: TEAMS.DB: an in-place write of it had stopped before it began, so it is as it "
                          "was; the record of that write was removed\n");
    EXPECT_FALSE(fs::exists(data("TEAMS.DB.writing")));

    importKilledAt("written in place");
    EXPECT_EQ(teams(), now);
    result = runProgram(GAMESHEET_PROGRAM, folder, "1 1\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists(data("TEAMS.DB.writing")));

    writeFile(data("TEAMS.DB"), original);
    importKilledAt("in-place record written");
    writeFile(data("TEAMS.DB"), teamsWith(42)); // the game wrote it since
    result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err.rfind("lineexport: TEAMS.DB: was written by another program since an in-place write of it "
                               "stopped, so nothing is put back; the record of that write was removed",
                               0),
              0u)
        << result.err;
    EXPECT_EQ(teams(), teamsWith(42));
    EXPECT_FALSE(fs::exists(data("TEAMS.DB.writing")));
}

// The folder of backups on a full disk: the preview refuses as the run does,
// with the same line, instead of promising what the run cannot do.
TEST_F(BackupsTest, PreviewOnAFullBackupsDiskIsRefusedLikeTheRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a small disk (tmpfs) needs root";
    const fs::path disk = folder.root() / "small-disk";
    fs::create_directory(disk);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Less room left on it than one backup of TEAMS.DB takes.
    writeFile(disk / "filler", std::string(64 * 1024 - 16 * 1024, 'x'));
    fs::create_directory(disk / "backups");
    fs::create_directory_symlink(disk / "backups", data("backups"));
    std::string text = exportText;
    text.replace(4, 1, "9");
    writeFile(data("importlines.txt"), text);
    const std::string refusal = "lineimport: backups: the backup of TEAMS.DB could not be kept, so nothing was "
                                "changed: " +
                                reason(std::errc::no_space_on_device) + "\n";
    const RunResult preview = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"-n"});
    const RunResult run = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {});
    std::system(("umount '" + disk.string() + "'").c_str());
    EXPECT_EQ(preview.err, refusal);
    EXPECT_EQ(preview.exitStatus, 1);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(teams(), original);
}

// The folder of backups on a disk with room left but no file: the preview
// counts files as the run needs them, and refuses as the run does.
TEST_F(BackupsTest, PreviewOnADiskWithNoFileLeftIsRefusedLikeTheRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a small disk (tmpfs) needs root";
    const fs::path disk = folder.root() / "few-files";
    fs::create_directory(disk);
    // The disk's own folder, "backups" and one file of the operator's fill its three files.
    if (std::system(("mount -t tmpfs -o size=1m,nr_inodes=3 tmpfs '" + disk.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    fs::create_directory(disk / "backups");
    writeFile(disk / "backups" / "notes.txt", "mine");
    fs::create_directory_symlink(disk / "backups", data("backups"));
    std::string text = exportText;
    text.replace(4, 1, "9");
    writeFile(data("importlines.txt"), text);
    const RunResult preview = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"-n"});
    const RunResult run = runWithArguments(LINEIMPORT_PROGRAM, folder, "\n", {});
    std::system(("umount '" + disk.string() + "'").c_str());
    const std::string refusal = "lineimport: backups: the backup of TEAMS.DB could not be kept, so nothing was "
                                "changed: " +
                                reason(std::errc::no_space_on_device) + "\n";
    EXPECT_EQ(preview.err, refusal);
    EXPECT_EQ(preview.exitStatus, 1);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(teams(), original);
}

// A disk that reports no count of files (f_files 0) has none to check.
TEST(Room, NoCountOfFilesWhereTheDiskReportsNone)
{
    EXPECT_EQ(fileio::filesAvailableOf(0, 0), std::nullopt);
    EXPECT_EQ(fileio::filesAvailableOf(0, 12), std::nullopt);
    EXPECT_EQ(fileio::filesAvailableOf(100, 0), std::optional<std::uint64_t>(0));
    EXPECT_EQ(fileio::filesAvailableOf(100, 7), std::optional<std::uint64_t>(7));
}

// A backup the running user may not read may be the newest whole one: --undo
// stops and changes nothing rather than put back an older one.
TEST_F(BackupsTest, UnreadableBackupStopsTheUndo)
{
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    if (!asUser.empty() && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv";
    ASSERT_EQ(import(9).exitStatus, 0);
    ASSERT_EQ(import(7).exitStatus, 0);
    fs::permissions(folder.data(), fs::perms::all);
    fs::permissions(data("backups"), fs::perms::all);
    fs::permissions(data("TEAMS.DB"), fs::perms(0666));
    const std::string newest = backups().back();
    fs::permissions(data("backups") / newest, fs::perms::none);
    const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "", "", asUser, {"--undo"});
    EXPECT_EQ(result.err, "lineimport: " + shown("backups/") + newest +
                              ": cannot be opened: " + reason(std::errc::permission_denied) +
                              "; the user running the program may not read it; nothing was changed (lineimport "
                              "--restore NUMBER puts back another)\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(teams(), teamsWith(7));
    fs::permissions(data("backups") / newest, fs::perms(0644));
}

// A new folder of backups is flushed into the data folder before TEAMS.DB
// is replaced, so that a power cut cannot leave TEAMS.DB new and its backup lost.
TEST_F(BackupsTest, NewFolderOfBackupsIsOnDiskBeforeTeamsIsReplaced)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace to watch the system calls";
    std::string text = exportText;
    text.replace(4, 1, "9");
    writeFile(data("importlines.txt"), text);
    const fs::path log = folder.root() / "calls.txt";
    const std::string command = "cd '" + folder.data().string() +
                                "' && strace -f -y -e trace=mkdir,mkdirat,fsync,rename,renameat,renameat2 -o '" +
                                log.string() + "' " + LINEIMPORT_PROGRAM + " < /dev/null > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(log))
        GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
    // strace -y shows the folder a descriptor stands for: "fsync(4</tmp/.../data>)".
    const std::string calls = readFile(log);
    const std::size_t made = calls.find("\"backups\"");
    ASSERT_NE(made, std::string::npos) << calls;
    const std::size_t dataFolderFlushed = calls.find("<" + fs::canonical(folder.data()).string() + ">)", made);
    const std::size_t teamsReplaced = calls.find(", \"TEAMS.DB\")");
    ASSERT_NE(teamsReplaced, std::string::npos) << calls;
    EXPECT_LT(dataFolderFlushed, teamsReplaced) << calls;
    EXPECT_EQ(teams(), teamsWith(9));
}

// The backups are read once a run: with ten of them, an import and an undo
// each list the folder once and open each backup at most once.
TEST_F(BackupsTest, HistoryIsReadOnceARun)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace to watch the system calls";
    for (int value = 1; value <= 10; ++value)
        ASSERT_EQ(import(value).exitStatus, 0);
    std::string text = exportText;
    text.replace(4, 1, "11");
    writeFile(data("importlines.txt"), text);
    const fs::path log = folder.root() / "calls.txt";
    for (const std::string options : {"", "--undo"}) {
        SCOPED_TRACE(options.empty() ? "import" : options);
        ASSERT_EQ(backups().size(), 10u);
        fs::remove(log);
        const std::string command = "cd '" + folder.data().string() + "' && strace -f -e trace=open,openat -o '" +
                                    log.string() + "' " + LINEIMPORT_PROGRAM + " " + options +
                                    " < /dev/null > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !fs::exists(log))
            GTEST_SKIP() << "strace cannot trace here (ptrace not allowed)";
        std::map<std::string, int> opens;
        std::istringstream calls(readFile(log));
        for (std::string call; std::getline(calls, call);) {
            const std::size_t name = call.find("\"backups");
            if (name == std::string::npos || call.find(".tmp-") != std::string::npos)
                continue;
            const std::string path = call.substr(name + 1, call.find('"', name + 1) - name - 1);
            // The folder's own flush opens it too, as no listing does.
            if (path != "backups" || call.find("O_DIRECTORY") != std::string::npos)
                ++opens[path];
        }
        EXPECT_EQ(opens["backups"], 1) << "listings of the folder";
        for (const auto& [path, count] : opens)
            EXPECT_LE(count, 1) << path;
        EXPECT_GE(opens.size(), 10u) << "each backup read";
    }
    EXPECT_EQ(teams(), teamsWith(10));
}
#endif

} // namespace
