// The lines edited in a real spreadsheet: lineexport's file opened in
// LibreOffice Calc with ":" as the separator, saved as text with each of the
// separators operators use, one value edited in the saved text, and imported
// back: TEAMS.DB holds the edit and nothing else changed, byte for byte. And
// sheets edited as operators edit them (a cell inserted, a column added, an
// empty row), written by the test as flat ODS and saved as text by Calc
// itself, which writes every row to the sheet's used width: each is refused
// naming its cause, or stored as meant.

#include "expected.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

// A sheet as Calc holds the export: each row's cells, an abbreviation
// holding ":" in its pieces, a NUL dropped.
using Sheet = std::vector<std::vector<std::string>>;

[[maybe_unused]] Sheet sheetOf(const TeamsFile& teams)
{
    Sheet sheet;
    for (int team = 0; team < 26; ++team) {
        std::vector<std::string> row{""};
        for (std::size_t at = 0; at < 3; ++at) {
            const char c = static_cast<char>(teams.bytes().at(744 * team + at));
            if (c == ':')
                row.emplace_back();
            else if (c != '\0')
                row.back() += c;
        }
        for (std::size_t value = 0; value < 48; ++value)
            row.push_back(std::to_string(teams.bytes().at(744 * team + 188 + value)));
        sheet.push_back(std::move(row));
    }
    return sheet;
}

// The sheet as a flat ODS document: numbers as numbers, the rest as text,
// an empty string as an empty cell.
[[maybe_unused]] std::string flatOds(const Sheet& sheet)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
                      "<office:body><office:spreadsheet><table:table table:name=\"lines\">\n";
    for (const auto& row : sheet) {
        xml += "<table:table-row>";
        for (const std::string& cell : row) {
            const bool number = !cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos;
            if (cell.empty())
                xml += "<table:table-cell/>";
            else if (number)
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + cell + "\"><text:p>" + cell +
                       "</text:p></table:table-cell>";
            else
                xml +=
                    "<table:table-cell office:value-type=\"string\"><text:p>" + cell + "</text:p></table:table-cell>";
        }
        xml += "</table:table-row>\n";
    }
    return xml + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

struct SheetEdit {
    const char* name;
    std::function<Sheet(Sheet)> edit; // of the sheet with team 7's value 3 edited to 77
    std::string refusal; // empty: stored as meant
};

TEST(SpreadsheetRoundTrip, SheetsCalcPadsAreRefusedOrStoredAsMeant)
{
#ifndef LEAGUE_SPREADSHEET_TEST
    GTEST_SKIP() << "the spreadsheet round trip runs in the Linux g++ workflow (the test preset) only";
#else
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no soffice: install LibreOffice Calc without its GUI (Debian package libreoffice-calc-nogui)";
    const TeamsFile teams = sampleLeague().teams.abbreviation(3, "D:N").abbreviation(5, "A\0C"s);
    const std::string before(teams.bytes().begin(), teams.bytes().end());
    TeamsFile edited = teams;
    edited.linesBlockByte(7, 2, 77);
    const std::string expected(edited.bytes().begin(), edited.bytes().end());
    Sheet start = sheetOf(teams);
    start.at(7).at(3) = "77";

    const std::string after48 =
        "\" stands after value 48 (column AX); if this is a note, give it a word; if a cell was "
        "inserted, remove it";
    const std::vector<SheetEdit> edits{
        {"cell-inserted",
         [](Sheet sheet) {
             sheet.at(4).insert(sheet.at(4).begin() + 6, "99");
             return sheet;
         },
         "line 5 holds 49 values, not 48: \"" + start.at(4).back() + after48},
        {"name-column",
         [](Sheet sheet) {
             for (std::size_t row = 0; row < sheet.size(); ++row)
                 sheet[row].insert(sheet[row].begin() + (row == 3 ? 2 : 1), "Team " + std::to_string(row + 1));
             return sheet;
         },
         "a column seems to be inserted between the abbreviations and value 1 (column B): on 26 lines it holds text or "
         "nothing where a value should stand (\"Team 1\" on line 1), and each of them holds a value too many; remove "
         "that column and run again"},
        {"empty-column",
         [](Sheet sheet) {
             for (auto& row : sheet)
                 row.insert(row.begin() + 20, "");
             return sheet;
         },
         "a column seems to be inserted after value 19 (column U): on 25 lines it holds text or nothing where a value "
         "should stand (nothing on line 1), and each of them holds a value too many; remove that column and run "
         "again"},
        {"note-two-columns-right",
         [](Sheet sheet) {
             sheet.at(9).insert(sheet.at(9).end(), {"", "", "checked 3/4"});
             return sheet;
         },
         ""},
        {"empty-row",
         [](Sheet sheet) {
             sheet.insert(sheet.begin() + 13, std::vector<std::string>{""});
             sheet.at(14).push_back(""); // the empty row stays within the used area
             return sheet;
         },
         ""},
        {"cells-shifted-down",
         [](Sheet sheet) {
             sheet.emplace_back(6);
             for (std::size_t row = sheet.size() - 1; row > 4; --row)
                 sheet[row][5] = sheet[row - 1][5];
             sheet[4][5].clear();
             return sheet;
         },
         "line 27, below the last team's line, holds value 5 alone: cells seem to have been inserted there with Insert "
         "Cells and \"shift cells down\", which moves every value below them a team down; remove the inserted cells "
         "(Delete Cells, \"shift cells up\") and run again"},
    };
    const std::vector<CalcSave> saves{{"colon", ':', "58,34,76,1"}, {"comma", ',', "44,34,76,1"}};
    TempFolder work;
    const fs::path sheets = work.root() / "sheets";
    fs::create_directories(sheets);
    std::string names;
    for (const SheetEdit& edit : edits) {
        writeFile(sheets / (std::string(edit.name) + ".fods"), flatOds(edit.edit(start)));
        names += " '" + (sheets / (std::string(edit.name) + ".fods")).string() + "'";
    }
    for (const CalcSave& save : saves) {
        SCOPED_TRACE(save.name);
        // One start of Calc saves every sheet.
        const fs::path saved = work.root() / save.name;
        const std::string command = "timeout 300 soffice --headless --norestore -env:UserInstallation=file://" +
                                    (work.root() / ("calc-profile-" + std::string(save.name))).string() +
                                    " --convert-to 'txt:Text - txt - csv (StarCalc):" + save.filterOptions +
                                    "' --outdir '" + saved.string() + "'" + names + " > '" +
                                    (work.root() / "calc.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(work.root() / "calc.log");
        for (const SheetEdit& edit : edits) {
            SCOPED_TRACE(edit.name);
            TempFolder folder;
            writeFile(folder.data() / "TEAMS.DB", before);
            const std::string text = readFile(saved / (std::string(edit.name) + ".txt"));
            writeFile(folder.data() / "importlines.txt", text);
            const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
            if (edit.refusal.empty()) {
                EXPECT_EQ(result.exitStatus, 0) << result.err << text.substr(0, 300);
                EXPECT_TRUE(readFile(folder.data() / "TEAMS.DB") == expected) << "TEAMS.DB is not the edited league";
            } else {
                EXPECT_EQ(result.err,
                          "lineimport: importlines.txt: " + edit.refusal + "; TEAMS.DB was left unchanged\n")
                    << text.substr(0, 300);
                EXPECT_EQ(result.exitStatus, 1);
                EXPECT_TRUE(readFile(folder.data() / "TEAMS.DB") == before) << "TEAMS.DB changed";
            }
        }
    }
#endif
}

} // namespace
