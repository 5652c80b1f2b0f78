// The lines edited in a real spreadsheet: lineexport's file opened in
// LibreOffice Calc with ":" as the separator, saved as text with each of the
// separators operators use, one value edited in the saved text, and imported
// back: TEAMS.DB holds the edit and nothing else changed, byte for byte.

#include "expected.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// One way of saving: the Text CSV filter's options (separator, text
// delimiter, UTF-8, first line; then, where given, quoting every text cell).
struct CalcSave {
    const char* name;
    char separator;
    std::string filterOptions;
};

// Line `line` (from 1) of a text with value `value` (from 1) of its row put
// to `replacement`: the row's cells split at the separator (the row edited
// holds no quoted separator).
[[maybe_unused]] std::string withValueReplaced(const std::string& text, int line, char separator, int value,
                                               const std::string& replacement)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    std::size_t cell = start;
    for (int i = 0; i < value; ++i)
        cell = text.find(separator, cell) + 1;
    const std::size_t end = text.find_first_of(std::string(1, separator) + "\r\n", cell);
    return text.substr(0, cell) + replacement + text.substr(end);
}

TEST(SpreadsheetRoundTrip, CalcSavesImportAsMeant)
{
#ifndef LEAGUE_SPREADSHEET_TEST
    GTEST_SKIP() << "the spreadsheet round trip runs in the Linux g++ workflow (the test preset) only";
#else
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no soffice: install LibreOffice Calc without its GUI (Debian package libreoffice-calc-nogui)";
    // A ":" in team 3's abbreviation, which Calc splits into two cells, and a
    // NUL in team 5's, which Calc drops.
    const TeamsFile teams = sampleLeague().teams.abbreviation(3, "D:N").abbreviation(5, "A\0C"s);
    constexpr int editedTeam = 7;
    constexpr int editedValue = 3;
    const std::string before(teams.bytes().begin(), teams.bytes().end());
    TeamsFile edited = teams;
    edited.linesBlockByte(editedTeam, editedValue - 1, 77);
    const std::string expected(edited.bytes().begin(), edited.bytes().end());
    const unsigned was = static_cast<unsigned char>(before.at(744 * editedTeam + 188 + editedValue - 1));

    const std::vector<CalcSave> saves{
        {"colon, Calc's default options", ':', "58,34,76,1"},
        {"comma, text in quotes", ',', "44,34,76,1,,0,true"},
        {"semicolon, text in quotes", ';', "59,34,76,1,,0,true"},
        {"tab", '\t', "9,34,76,1"},
    };
    int run = 0;
    for (const CalcSave& save : saves) {
        SCOPED_TRACE(save.name);
        TempFolder folder;
        writeFile(folder.data() / "TEAMS.DB", before);
        ASSERT_EQ(runProgram(LINEEXPORT_PROGRAM, folder, "\n").exitStatus, 0);

        // Calc opens the export with ":" as its separator and saves it again as text.
        const fs::path profile = folder.root() / ("calc-profile-" + std::to_string(++run));
        const fs::path saved = folder.root() / "saved";
        const std::string command =
            "cd '" + folder.data().string() + "' && timeout 180 soffice --headless --norestore " +
            "-env:UserInstallation=file://" + profile.string() +
            " --infilter='Text - txt - csv (StarCalc):58,34,76,1' --convert-to 'txt:Text - txt - csv (StarCalc):" +
            save.filterOptions + "' --outdir '" + saved.string() + "' exportlines.txt > '" +
            (folder.root() / "calc.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(folder.root() / "calc.log");
        const std::string calcText = readFile(saved / "exportlines.txt");
        ASSERT_NE(calcText, readFile(folder.data() / "exportlines.txt")) << "Calc saved the text unchanged";

        writeFile(folder.data() / "importlines.txt",
                  withValueReplaced(calcText, editedTeam + 1, save.separator, editedValue, "77"));
        const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
        EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
        EXPECT_EQ(withBackupNamesMasked(result.err),
                  "lineimport: 1 value of 1 team changed; the TEAMS.DB they replaced is kept as backups/TEAMS-*.DB:\n"
                  "  HLW: value 3: " +
                      std::to_string(was) + " -> 77\n")
            << calcText.substr(0, 400);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_TRUE(readFile(folder.data() / "TEAMS.DB") == expected) << "TEAMS.DB is not the edited league";
    }
#endif
}

} // namespace
