// What the lines programs say when the operator most likely edited the wrong
// file or gave it a doubled ending: the edit is kept, and the run says what
// to do.

#include "expected.h"
#include "lines/linesformat.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

std::string exportOf(const TeamsFile& teams)
{
    std::ostringstream text;
    lines::writeLinesText(leaguedb::FileBuffer(teams.bytes()), text);
    return text.str();
}

class HintsTest : public ::testing::Test {
protected:
    void SetUp() override { league.writeTo(folder.data()); }

    fs::path data(const std::string& name) const { return folder.data() / name; }

    // Gives `name` a modification time `seconds` from that of TEAMS.DB.
    void age(const std::string& name, int seconds) const
    {
        fs::last_write_time(data(name), fs::last_write_time(data("TEAMS.DB")) + std::chrono::seconds(seconds));
    }

    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        if (fs::exists(data("backups")))
            for (const auto& entry : fs::directory_iterator(data("backups")))
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    League league = sampleLeague();
};

// An exportlines.txt that is not lineexport's own for TEAMS.DB or for a
// backup kept was edited: the next export keeps it in backups before it
// replaces it, whatever its time (a clock set ahead, an import that changed
// nothing since). An export of TEAMS.DB, or of the TEAMS.DB an import has
// replaced since (kept as a backup), is replaced without a word.
TEST_F(HintsTest, EditedExportIsKeptBeforeTheNextExport)
{
    TeamsFile edited = league.teams;
    edited.linesBlockByte(2, 5, 77);
    const std::string editedText = exportOf(edited);
    struct Case {
        const char* name;
        std::string content;
        int secondsAfterTeams;
        bool kept;
    };
    for (const Case& c :
         {Case{"edited, newer", editedText, 60, true}, Case{"unedited, newer", exportOf(league.teams), 60, false},
          Case{"edited, older", editedText, -60, true},
          Case{"edited, the clock set a year ahead", editedText, 366 * 24 * 3600, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data("backups"));
        writeFile(data("exportlines.txt"), c.content);
        fs::permissions(data("exportlines.txt"), fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::others_read);
        age("exportlines.txt", c.secondsAfterTeams);
        const std::string before = readFile(data("exportlines.txt"));
        const RunResult result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
        EXPECT_EQ(readTextFile(data("exportlines.txt")), exportOf(league.teams));
        const std::vector<std::string> kept = backups();
        if (!c.kept) {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(result.err, "");
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].rfind("exportlines-0001-", 0), 0u) << kept[0];
        EXPECT_EQ(readFile(data("backups") / kept[0]), before) << "kept byte for byte";
#ifndef _WIN32
        EXPECT_EQ(fs::status(data("backups") / kept[0]).permissions(),
                  fs::status(data("exportlines.txt")).permissions())
            << "the copy keeps the access of the export it keeps";
#endif
        EXPECT_EQ(result.err, "lineexport: exportlines.txt: was edited after the last export; it is kept as " +
                                  shown("backups/") + kept[0] +
                                  ", and the new export replaces it (to import lines, edit importlines.txt, the file "
                                  "lineimport reads)\n");
        // A second edited export takes the next number.
        writeFile(data("exportlines.txt"), editedText + "\n");
        age("exportlines.txt", 120);
        ASSERT_EQ(runProgram(LINEEXPORT_PROGRAM, folder, "\n").exitStatus, 0);
        EXPECT_EQ(backups().size(), 2u);
    }
}

// An import between the export and the next one: the old export is that of
// the TEAMS.DB it replaced, kept as a backup, so nothing is kept; an edit
// after an import that changed nothing is kept all the same.
TEST_F(HintsTest, EditKeptWhateverTheImportsBetween)
{
    ASSERT_EQ(runProgram(LINEEXPORT_PROGRAM, folder, "\n").exitStatus, 0);
    TeamsFile edited = league.teams;
    edited.linesBlockByte(2, 5, 77);
    writeFile(data("importlines.txt"), exportOf(edited));
    ASSERT_EQ(runProgram(LINEIMPORT_PROGRAM, folder, "\n").exitStatus, 0); // TEAMS.DB changed: a backup kept
    RunResult result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(backups().size(), 1u) << "only the backup of TEAMS.DB";

    writeFile(data("exportlines.txt"), exportOf(league.teams)); // an edit, back to the old values
    ASSERT_EQ(runProgram(LINEIMPORT_PROGRAM, folder, "\n").exitStatus, 0); // changes nothing, rewrites TEAMS.DB
    age("exportlines.txt", -3600);
    result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    // exportlines.txt is the export of the backup, so unedited as far as any export can tell.
    EXPECT_EQ(result.err, "");
    writeFile(data("exportlines.txt"), exportOf(edited) + "note\n");
    ASSERT_EQ(runProgram(LINEIMPORT_PROGRAM, folder, "\n").exitStatus, 0);
    result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_NE(result.err.find("exportlines.txt: was edited after the last export; it is kept as"), std::string::npos)
        << result.err;
}

// The kept copies stay at ten: the oldest goes, and the run names it.
TEST_F(HintsTest, KeptCopiesStayAtTen)
{
    fs::create_directory(data("backups"));
    for (int copy = 1; copy <= 10; ++copy)
        writeFile(data("backups") / ((copy < 10 ? "exportlines-000" : "exportlines-00") + std::to_string(copy) +
                                     "-20261201-120000.txt"),
                  "copy " + std::to_string(copy));
    writeFile(data("exportlines.txt"), exportOf(league.teams) + "edited\n");
    const RunResult result = runProgram(LINEEXPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.err.find("lineexport: " + shown("backups/") +
                              "exportlines-0001-20261201-120000.txt: was removed, the oldest kept copy of an edited "
                              "exportlines.txt, to keep the ten newest\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(backups().size(), 10u);
    EXPECT_FALSE(fs::exists(data("backups") / "exportlines-0001-20261201-120000.txt"));
}

// An import that changes nothing while exportlines.txt is edited (it is
// lineexport's own for no TEAMS.DB kept): the edit went into the wrong file.
// Status 0; a warning, also in the preview. An unedited export gets none.
TEST_F(HintsTest, UnchangingImportOfAnEditedExportSaysWhichFileToEdit)
{
    TeamsFile edited = league.teams;
    edited.linesBlockByte(2, 5, 77);
    writeFile(data("importlines.txt"), exportOf(league.teams));
    writeFile(data("exportlines.txt"), exportOf(edited));
    age("importlines.txt", 30);
    age("exportlines.txt", -20);
    const std::string hint = "lineimport: exportlines.txt: warning: was changed after the last export: edit "
                             "importlines.txt, the file lineimport reads\n";
    RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "lineimport: No team's lines changed.\n" + hint);
    result = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"-n"});
    EXPECT_EQ(result.err, hint);
    writeFile(data("exportlines.txt"), exportOf(league.teams));
    result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
    EXPECT_EQ(result.err, "lineimport: No team's lines changed.\n");
}

// Where importlines.txt is missing, the file beside it that was meant is
// named with what to do: a doubled ending (Explorer hides endings, so the
// name to type is importlines alone), another ending or none, a
// spreadsheet's own file.
TEST_F(HintsTest, MisnamedImportFileIsNamed)
{
    const std::string notOpened =
        "lineimport: importlines.txt: cannot be opened: " + notFoundReason() + "; TEAMS.DB was left unchanged. ";
    const std::string typeOnly =
        "rename it so that its name is importlines.txt: where Explorer hides the ending .txt, type only importlines\n";
    struct Case {
        std::vector<std::string> names;
        std::string hint;
    };
    const auto giveIt = [](const std::string& name) {
#ifdef _WIN32
        return name + " stands beside it: drop it on lineimport, or rename it so that its name is importlines.txt\n";
#else
        return name + " stands beside it: give it to lineimport (lineimport " + name +
               "), or rename it importlines.txt\n";
#endif
    };
    for (const Case& c : {
             Case{
                 {"importlines.txt.txt"},
                 "importlines.txt.txt stands beside it: its name has the ending .txt twice (Explorer hides endings); " +
                     typeOnly},
             Case{
                 {"exportlines.txt.txt", "importlines.csv"},
                 "exportlines.txt.txt stands beside it: its name has the ending .txt twice (Explorer hides endings); " +
                     typeOnly},
             Case{{"importlines.csv"}, giveIt("importlines.csv")},
             Case{{"importlines", "notes.txt"}, giveIt("importlines")},
             Case{{"importlines.ods", "importlines.txt.csv"},
                  "importlines.ods stands beside it, a spreadsheet's own file, which lineimport does not read: save "
                  "the sheet as text (CSV) with the name importlines.txt\n"},
         }) {
        SCOPED_TRACE(c.names.front());
        for (const std::string& name : c.names)
            writeFile(data(name), exportOf(league.teams));
        const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
        EXPECT_EQ(result.err, notOpened + c.hint);
        EXPECT_EQ(result.exitStatus, 1);
        for (const std::string& name : c.names)
            fs::remove(data(name));
    }
}

} // namespace
