// makecorpus: writes the seed corpus of the fuzz targets from the fixture
// builder, one folder a target:
//
//   makecorpus FOLDER   (writes FOLDER/gamesheet, FOLDER/lineimport, FOLDER/lineedit, FOLDER/linesroundtrip)

#include "fuzzinput.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using sampleleague::Bytes;
using sampleleague::League;

namespace {

// Creates the folder and its parents before each write, so every seed family can go into a folder
// that does not exist yet; create_directories does nothing when the folder is already there.
void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    sampleleague::writeBytes(folder / name, bytes);
}

// The game save, keys, teams and events are joined in this fixed order, so the order here decides
// which part of each seed holds which file.
Bytes gameSheetInput(const League& league)
{
    return fuzzing::joinFiles<4>(
        {league.game.bytes(), league.keys.bytes(), league.teams.bytes(), league.events.bytes()});
}

// Runs the real text export over the teams file's bytes, so the import seeds begin from exactly
// what writeLinesText produces.
std::string exportOf(const sampleleague::TeamsFile& teams)
{
    std::ostringstream out;
    lines::writeLinesText(leaguedb::FileBuffer(teams.bytes()), out);
    return out.str();
}

// Each char of the text becomes one byte, with no conversion of encoding.
Bytes asBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Starts from one intact league, then takes copies of it, each damaged in one way, so that each
// seed reaches a different path of the reader.
void gameSheetSeeds(const fs::path& folder)
{
    const League sample = sampleleague::sampleLeague();
    writeSeed(folder, "sample-league", gameSheetInput(sample));

    // Sets the game save to exactly 3000 bytes and the event log to 13, fixing the lengths the
    // game-sheet readers meet in this seed.
    League damaged = sample;
    damaged.game.resize(3000);
    damaged.events.resize(13);
    writeSeed(folder, "short-game-save-and-log", gameSheetInput(damaged));

    // Writes 200 into byte 3 of the event-log header; if that byte is read as a team index,
    // checkTeamIndex reports it, because its message gives 0 to 25 as the range of teams.
    League outside = sample;
    outside.events.headerByte(3, 200);
    writeSeed(folder, "team-index-beyond-the-league", gameSheetInput(outside));

    // Points one home slot and one visitor goalie at key offsets of 40000 and 39990, and adds a
    // goal and an 11-byte raw event, so that KEY.DB lookups are given offsets far into the file.
    League badKeys = sample;
    badKeys.teams.slot(sampleleague::sampleHomeTeam, 2, 40000).goalie(sampleleague::sampleVisitorTeam, 0, 39990);
    badKeys.events.goal(0, 2, 40, 255, 4, 1, 1, 1).rawEvent({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    writeSeed(folder, "key-offsets-past-the-end", gameSheetInput(badKeys));

    // In each of the 20 rounds, code supplies several fields of a goal, a penalty and an injury,
    // and the first argument cycles 0, 1, 2; code * 13 stays in range, since 19 gives 247.
    League codes = sample;
    for (std::uint8_t code = 0; code < 20; ++code)
        codes.events.goal(code % 3, code, 255, 0, code, 1, 2, 3)
            .penalty(code % 3, 27, code, 1, 2, 3, 4)
            .injury(code % 3, 25, static_cast<std::uint8_t>(code * 13), 1, 2, 3);
    writeSeed(folder, "every-code", gameSheetInput(codes));
    // With four empty files, identifyTeams reports GAME.SAV and TEAMS.DB as too short and then
    // stops at the GSUMMARY.DB size check, so all three size problems are reported.
    writeSeed(folder, "empty", fuzzing::joinFiles<4>({Bytes{}, Bytes{}, Bytes{}, Bytes{}}));
}

// Every import seed is derived from the sample league's own export, so that each seed differs from
// a file that reads cleanly in a single way.
void importSeeds(const fs::path& folder)
{
    const std::string exported = exportOf(sampleleague::sampleLeague().teams);
    writeSeed(folder, "export", asBytes(exported));
    // Turns each LF into CR LF, as the round-trip target does when it imitates a text-mode write.
    std::string crlf;
    for (char c : exported)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeSeed(folder, "export-crlf", asBytes(crlf));
    // Puts one line of malformed fields in front of the whole export: a leading space, an empty
    // field, a sign, trailing letters, a tab, and values beyond 32 bits (-2147483649 is one below
    // the smallest int). This pushes every team's line down by one.
    writeSeed(folder, "edited-fields", asBytes(" 300:-1::+7:12abc:99999999999:-2147483649:\t8:" + exported));
    // Integer division keeps the first half of the bytes, which usually cuts the text in the
    // middle of a line.
    writeSeed(folder, "short", asBytes(exported.substr(0, exported.size() / 2)));
    // A spreadsheet's saves: the export's cells with another separator, text in quotes, no last separator.
    for (const auto& [name, separator] :
         {std::pair{"table-comma", ','}, std::pair{"table-colon", ':'}, std::pair{"table-tab", '\t'}}) {
        // Only the colon table gets a header row, "team:1:2:...:48". The other tables start with
        // no header.
        std::string table = name == std::string("table-colon") ? "team" : "";
        if (!table.empty())
            for (int value = 1; value <= 48; ++value)
                table += ":" + std::to_string(value);
        // The header ends in a bare LF while the data rows end in CR LF, so the colon table mixes
        // both line ends.
        table += table.empty() ? "" : "\n";
        for (std::size_t start = 0; start < exported.size();) {
            const std::size_t end = exported.find('\n', start);
            // Relies on every export line ending in ":" followed by LF. Taking end - 1 - start
            // characters drops that last ":", so the row has no trailing separator.
            std::string line = exported.substr(start, end - 1 - start); // less the last ":"
            const std::size_t firstColon = line.find(':');
            // Quotes only the text before the first ":", which is the abbreviation in the export's
            // shape. The value cells stay bare.
            line = "\"" + line.substr(0, firstColon) + "\"" + line.substr(firstColon);
            // Runs after the quoting, so any ":" in the values becomes the separator. For the
            // colon table this changes nothing.
            std::replace(line.begin(), line.end(), ':', separator);
            table += line + "\r\n";
            start = end + 1;
        }
        writeSeed(folder, name, asBytes(table));
    }
    // Every cell in quotes, separated by ";".
    std::string quoted = "\"";
    for (std::size_t at = 0; at < exported.size(); ++at) {
        // Worked example: "AB:1:2:" followed by LF becomes "AB";"1";"2" followed by LF, because
        // the ":" just before a line end only closes its cell and adds no separator.
        const bool lastOfLine = at + 1 < exported.size() && exported[at + 1] == '\n';
        if (exported[at] == ':')
            quoted += lastOfLine ? "\"" : "\";\"";
        else if (exported[at] == '\n')
            quoted += at + 1 < exported.size() ? "\n\"" : "\n";
        else
            quoted += exported[at];
    }
    writeSeed(folder, "table-quoted", asBytes(quoted));
    // A line pasted twice (refused: the lines below it are one team down).
    const std::size_t sixth = [&] {
        std::size_t at = 0;
        for (int line = 0; line < 5; ++line)
            at = exported.find('\n', at) + 1;
        return at;
    }();
    // The copied line keeps its own LF, so it can be inserted as a whole line.
    const std::string line6 = exported.substr(sixth, exported.find('\n', sixth) + 1 - sixth);
    // The copy goes in ahead of the original sixth line, so the file has one line more and every
    // line from the sixth on moves one team down.
    writeSeed(folder, "pasted-twice", asBytes(exported.substr(0, sixth) + line6 + exported.substr(sixth)));
}

// The edit model's programs (lineedit_fuzz.cpp): the league's kind, the seed
// of its values, how the file is saved and what becomes of its marks, then
// edits of four bytes (kind, row, column, argument).
struct EditSeed {
    // The name of the seed's file inside the lineedit folder.
    const char* name;
    std::uint8_t league;
    std::uint8_t save;
    std::uint8_t marks;
    std::vector<std::array<std::uint8_t, 4>> edits;
    // Declared last so that most entries can leave it out and get 7, but it is the second byte of
    // the written program.
    std::uint8_t seed = 7; // of the values, and of the abbreviations for "any bytes"
};

// Each seed is encoded as a byte program. Entries whose bytes go beyond the ranges listed in the
// comments are written exactly as given.
void editSeeds(const fs::path& folder)
{
    // Save: separator (0 ":", 1 ",", 2 ";", 3 tab) | quotes << 2 | line end << 4 | lineexport's shape 0x80.
    constexpr std::uint8_t comma = 1, semicolon = 2, tab = 3, textQuoted = 1 << 2, everyCellQuoted = 2 << 2;
    // Flags from different fields are combined with "|". For example, comma | textQuoted gives 1 |
    // 4 = 5, and semicolon | everyCellQuoted | crlf gives 2 | 8 | 16 = 26.
    constexpr std::uint8_t crlf = 1 << 4, cr = 2 << 4, formFeed = 4 << 4, exportShape = 0x80;
    // Marks: 1 numbers as numbers, 2 U+FFFD, 4 byte-order mark, 8 UTF-16, 16 dates, 32 decimal commas,
    // 64 two pairs of look-alike abbreviations.
    // Edits: 0-5 typed (number, text, decimal comma, decimal point, date, empty), 6 blank row, 7 totals,
    // 8 signature, 9 note, 10 insert cell right, 11 delete cell left, 12 shift down, 13 shift up,
    // 14 insert row, 15 delete row, 16 insert column, 17 delete column, 18 sort, 19 paste twice,
    // 20 wrap, 21 swap, 22 join, 23 another league's file, 24 a note column, 25 a header row, 26 a comment
    // line, 27 the last line deleted above totals, 28 values moved on purpose, 29 a copy below the lines,
    // 30 a note below the lines.
    const std::vector<EditSeed> seeds{
        {"calc-colon", 0, textQuoted, 0, {{0, 4, 3, 77}}},
        {"calc-comma-odd-bytes", 2, comma | textQuoted, 0, {{0, 7, 3, 77}}},
        {"calc-semicolon-colons", 1, semicolon | everyCellQuoted | crlf, 0, {}},
        {"calc-tab-numbers", 3, tab, 1, {}},
        {"calc-comma-07", 1, comma, 1, {}},
        {"calc-blank-league", 4, comma | cr, 0, {}},
        {"calc-any-bytes", 5, textQuoted, 2, {}},
        {"export", 0, exportShape, 0, {}},
        {"export-odd-bytes-crlf", 2, exportShape | crlf, 0, {}},
        {"export-form-feeds", 1, exportShape | formFeed, 0, {}},
        {"export-joined", 0, exportShape, 0, {{22, 4, 0, 0}}},
        {"export-wrapped", 0, exportShape, 0, {{20, 4, 20, 0}}},
        {"export-note-signature", 0, exportShape, 0, {{9, 2, 0, 1}, {8, 0, 0, 3}}},
        {"inserted-cell", 0, 0, 0, {{10, 4, 5, 2}}},
        {"inserted-cell-export", 0, exportShape, 0, {{10, 4, 5, 2}}},
        {"deleted-cell", 0, textQuoted, 0, {{9, 2, 2, 0}, {11, 4, 5, 0}}},
        {"name-column", 0, 0, 0, {{16, 0, 1, 1}}},
        {"empty-column", 0, comma, 0, {{16, 0, 10, 0}}},
        {"column-before-the-marks", 0, comma, 0, {{16, 0, 0, 2}}},
        {"shifted-down", 0, textQuoted, 0, {{12, 4, 5, 0}}},
        {"shifted-up", 0, semicolon, 0, {{13, 4, 5, 0}}},
        {"decimal-commas", 0, semicolon, 32, {}},
        {"decimal-commas-tab", 3, tab, 32 | 1, {}},
        {"note-two-right", 0, 0, 0, {{9, 4, 2, 0}}},
        {"empty-row", 0, 0, 0, {{6, 13, 0, 0}}},
        {"totals", 0, comma, 0, {{7, 0, 0, 1}}},
        {"totals-unlabelled", 0, 0, 0, {{7, 0, 0, 0}}},
        {"swapped-colon-abbreviation", 1, 0, 0, {{21, 2, 0, 0}}},
        {"sorted", 0, comma, 0, {{18, 0, 0, 0}}},
        {"pasted-twice", 0, exportShape, 0, {{19, 5, 0, 0}}},
        {"row-deleted", 0, 0, 0, {{15, 8, 0, 0}}},
        {"row-inserted", 0, comma, 0, {{14, 6, 0, 2}}},
        {"typed-cells", 0, comma, 0, {{1, 3, 4, 0}, {2, 5, 6, 12}, {3, 6, 7, 13}, {4, 7, 8, 0}, {5, 8, 9, 0}}},
        {"utf16", 0, 0, 8, {}},
        {"byte-order-mark-odd-bytes", 2, comma, 4, {}},
        {"dates", 0, 0, 16, {}},
        // The shapes in which cells moved, each told by its footprint and the league's current lines.
        {"another-league-sharing-a-mark", 0, comma, 0, {{23, 2, 0, 1}}},
        {"another-league-numbers-for-marks", 0, comma, 0, {{23, 0, 0, 2}}},
        {"another-league-small-letters", 0, comma, 0, {{23, 0, 0, 3}}},
        {"shifted-down-above-a-note", 0, comma, 0, {{8, 0, 0, 3}, {12, 4, 5, 0}}},
        {"shifted-left-beside-a-note", 0, comma, 0, {{9, 4, 0, 0}, {11, 4, 8, 0}}},
        {"note-column-shifted-left", 0, comma, 0, {{24, 0, 0, 1}, {11, 4, 8, 0}}},
        {"shifted-up-export", 0, exportShape, 0, {{13, 4, 3, 0}}},
        {"header-in-a-blank-league", 4, comma, 0, {{25, 0, 0, 0}}},
        {"last-line-deleted-above-totals", 0, comma, 0, {{27, 0, 0, 1}}},
        {"shifted-down-into-a-copy-below",
         7,
         exportShape,
         0,
         {{0x16, 0x99, 0x99, 0x99}, {0x99, 0x99, 0x99, 0x99}, {0x2B, 0x99, 0x99, 0xE9}, {0, 0, 0, 0}}},

        {"column-a-deleted-beside-notes", 0, comma, 0, {{24, 0, 0, 1}, {17, 0, 0, 0}}},
        {"look-alike-marks-swapped", 7, exportShape, 0, {{21, 3, 0, 0}}},
        {"copy-below-then-shifted-up", 0, comma, 0, {{29, 25, 0, 0}, {13, 4, 5, 0}}},
        // Edits that move nothing.
        {"comment-between-lines", 0, exportShape, 0, {{26, 13, 0, 1}, {26, 20, 0, 0}}},
        {"wrapped-after-a-tab", 0, exportShape, 0, {{20, 11, 5, 1}}},
        {"values-moved-on-purpose", 0, comma, 0, {{28, 7, 3, 0}, {28, 8, 10, 1}, {28, 9, 0, 2}}},
        {"typed-decimal-mark-tab", 3, tab, 0x26, {{32, 0, 0, 1}}},
        {"rows-pasted-from-a-file-of-cr-lines", 0x4D, 0x21, 0xF1, {{0, 0, 0x25, 0}}, 0x85},
        {"header-with-decimal-commas", 0, semicolon, 32, {{25, 7, 0, 1}}},
        {"decimal-commas-in-a-tab-file-of-cr-lines", 0x23, 0x2F, 0x26, {{0x31, 0x20, 0, 0x40}}},
        {"decimal-commas-beside-a-note-column", 0x2C, 0x72, 0x74, {{0x2F, 0xEA, 0, 0x13}, {0, 0, 0x62, 0xC0}}, 0},
        {"comment-in-a-padded-sheet-above-a-date",
         0x33,
         0x2F,
         0x75,
         {{0xFE, 0xF5, 0xF5, 0xA1}, {0xD4, 0x26, 4, 5}, {0, 0, 0xFF, 0xFF}, {0x20, 0xFF, 0xFF, 0xF5}},
         0x2F},
        {"copy-of-a-line-with-a-gap-then-typed-over",
         0,
         0xFB,
         0,
         {{0xFB, 0xFB, 0xFB, 0xFB}, {0x7A, 0xFB, 7, 4}, {0x41, 0x49, 0xFB, 7}, {4, 0x24, 0x49, 0x14}},
         0xFB},
        {"line-wrapped-after-a-mark-of-a-blank-piece",
         0x55,
         0xFA,
         0,
         {{5, 0x90, 0x90, 0x90}, {0x90, 0x90, 1, 0}},
         0x50},
        {"padded-empty-row-in-a-league-of-a-comma-and-nuls",
         0x8D,
         0x2D,
         0x26,
         {{0xA4, 0xA4, 0xA4, 0xA4}, {0, 0, 0x92, 0xFE}, {0xFE, 0xFF, 0xFF, 0xFF}},
         0x81},
        {"blank-league-line-joined-before-a-typed-word",
         4,
         0xFF,
         0x01,
         {{0xD4, 0, 0xFF, 0x1A},
          {0, 0x61, 0x76, 0x96},
          {0xFF, 0x1A, 0, 0x5A},
          {0x61, 0x80, 0x69, 0xE9},
          {0xD0, 0x62, 0x96, 0}},
         0},
        {"line-joined-after-a-note-and-wrapped",
         0x32,
         0x83,
         0x03,
         {{0x83, 0xFF, 0x56, 0x83},
          {0x37, 0xFC, 0xB6, 0x83},
          {0x37, 0x77, 0x0D, 0},
          {0, 0x47, 0x52, 0x56},
          {0x52, 0xFF, 0xFF, 0xFF},
          {0x16, 0x56, 0, 0}},
         0x3A},
        {"blank-league-line-joined-after-a-note",
         4,
         0xE9,
         0x70,
         {{0, 0xF0, 0x61, 0},
          {0, 0x47, 0x47, 0x47},
          {0x47, 0x47, 0x47, 0x47},
          {0x47, 0x47, 0x1A, 0x50},
          {0x47, 0x47, 0x1A, 0x50},
          {0x54, 0x47, 0x47, 0}},
         0x90},
        {"line-wrapped-after-a-number-typed-as-its-mark",
         0,
         exportShape,
         3,
         {{0, 0, 0x31, 1}, {1, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0x4B}, {0x14, 0, 0, 0}}},
        {"line-joined-after-a-note-and-wrapped-with-a-gap",
         0x32,
         0x83,
         0x03,
         {{0x83, 0xFF, 0x56, 0x83},
          {0x37, 0xB6, 0xFC, 0x83},
          {0x37, 0x77, 0xFF, 0xFF},
          {0xFB, 0xFF, 0x52, 0x56},
          {0x52, 0xFF, 0x83, 0x83},
          {0x16, 0x56, 0, 0}},
         0x3A},
        {"byte-order-mark-abbreviation-wrapped-after-white-space",
         0x32,
         0x83,
         0x03,
         {{0x82, 0xFF, 0x52, 0x83},
          {0, 7, 0x80, 1},
          {0x14, 0, 0, 0x2F},
          {0x16, 0, 0x0A, 0},
          {0, 0xF6, 0xFF, 7},
          {0x0A, 0, 3, 0xFF}},
         0x38},
        {"byte-order-mark-abbreviation-wrapped-after-a-tab",
         0x0A,
         0xF3,
         0x33,
         {{0x38, 0x0D, 0x0D, 0x0D},
          {0x0D, 0x0D, 0, 0x16},
          {0x0D, 0, 0x0D, 0},
          {0x0D, 0x0D, 0x0D, 0x0D},
          {0x0D, 0x0D, 0x0E, 0xF3},
          {0x33, 0x38, 0, 0x0D}},
         0x0E},
        {"header-wrapped-in-a-league-of-alike-marks",
         0x3E,
         0x86,
         0,
         {{0, 0, 0, 0}, {0x19, 0, 0, 0}, {0x14, 0, 5, 1}, {0x1D, 0x0B, 0, 0}}},
        {"blank-league-line-joined-before-two-typed-words",
         4,
         0xFF,
         1,
         {{0xD4, 0, 0xFF, 0x1A},
          {0, 0x61, 0x76, 0x96},
          {0xFF, 0x1A, 0, 0x5A},
          {0x61, 0x80, 0x69, 0xE9},
          {0xD0, 0x62, 0, 0x5A},
          {0x61, 0x80, 0x72, 0}},
         0},
        {"line-joined-after-a-note-with-an-emptied-value",
         0x32,
         0x83,
         0x03,
         {{0x83, 0xFF, 0x56, 0x83},
          {0x37, 0xB6, 0xFC, 0x83},
          {0x37, 0x77, 0xFF, 0xFF},
          {0xFB, 0xFF, 0x52, 0x56},
          {0x52, 0x27, 0x83, 0x83},
          {0x16, 0x56, 0, 0}},
         0x3A},
        {"line-wrapped-after-a-typed-mark", 0, exportShape, 1, {{0, 0, 0x31, 1}, {1, 0, 0, 0x4F}, {20, 0, 0, 0}}},
        {"copy-with-text-below-the-lines", 0, comma, 0, {{1, 6, 8, 60}, {29, 6, 0, 0}}},
        {"copy-with-an-empty-cell-below-the-lines", 0, 0, 0, {{5, 10, 39, 0}, {29, 10, 0, 0}}},
        {"header-after-a-byte-order-mark", 0x5a, semicolon, 0x15, {{25, 0, 0, 0}}},
        {"shifted-up-export-beside-a-wrap", 0, exportShape, 0, {{20, 22, 0, 0}, {13, 4, 7, 0}}},
        {"shifted-up-above-a-note", 0, comma, 0, {{8, 0, 0, 3}, {13, 4, 5, 0}}},
        {"lines-4-and-5-swapped", 0, comma, 0, {{21, 3, 0, 0}}},
        {"lines-4-and-5-swapped-export", 0, exportShape, 0, {{21, 3, 0, 0}}},
        {"lines-11-and-12-swapped-export", 0, exportShape, 0, {{21, 10, 0, 0}}},
        {"quoted-header-after-a-byte-order-mark", 0x82, comma, 0x37, {{25, 0, 0, 0}}, 0x53},
        {"copy-of-a-wrapped-line-below", 0, exportShape, 0, {{20, 0, 10, 1}, {29, 0, 0, 0}}},
        {"shifted-up-beside-an-abbreviation-holding-the-separator", 0x0D, 0xD7, 0x26, {{13, 0x29, 0x20, 0}}, 0x29},
        {"header-joined-to-a-line", 0, exportShape, 0, {{25, 10, 0, 0}, {22, 10, 0, 0}}},
    };
    // The program is four header bytes (league, seed, save, marks) followed by four bytes for each
    // edit. For example, "calc-colon" becomes 0, 7, 4, 0, 0, 4, 3, 77, which is 8 bytes.
    for (const EditSeed& seed : seeds) {
        Bytes program{seed.league, seed.seed, seed.save, seed.marks};
        for (const auto& edit : seed.edits)
            program.insert(program.end(), edit.begin(), edit.end());
        writeSeed(folder, seed.name, program);
    }
}

// Provides the sample teams file and a built file whose abbreviations hold bytes that text exports
// handle specially.
void roundTripSeeds(const fs::path& folder)
{
    writeSeed(folder, "sample-teams", sampleleague::sampleLeague().teams.bytes());
    sampleleague::TeamsFile odd;
    // Passing the length 3 keeps the NUL inside the abbreviation; as a C string, "A\0:" would end
    // after "A".
    odd.abbreviation(0, std::string("A\0:", 3)).abbreviation(1, "\r\n\x1A").linesBlockByte(3, 0, 255);
    // Appends CR LF after the records, so the round trip also carries bytes that lie past them.
    odd.appendBytes({0x0D, 0x0A});
    writeSeed(folder, "odd-abbreviations", odd.bytes());
}

} // namespace

// Writes each target's seeds into its own subfolder of the given folder; writeSeed creates the
// folders.
int main(int argc, char** argv)
{
    // Any argument count other than exactly one folder prints the usage line and exits with status
    // 2 without writing anything.
    if (argc != 2) {
        std::cerr << "usage: makecorpus FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    gameSheetSeeds(folder / "gamesheet");
    importSeeds(folder / "lineimport");
    editSeeds(folder / "lineedit");
    roundTripSeeds(folder / "linesroundtrip");
    return 0;
}
