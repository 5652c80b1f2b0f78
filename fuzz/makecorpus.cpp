// makecorpus: writes the seed corpus of the fuzz targets from the fixture
// builder, one folder a target:
//
//   makecorpus FOLDER   (writes FOLDER/gamesheet, FOLDER/lineimport, FOLDER/linesroundtrip)

#include "fuzzinput.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using sampleleague::Bytes;
using sampleleague::League;

namespace {

void writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    sampleleague::writeBytes(folder / name, bytes);
}

Bytes gameSheetInput(const League& league)
{
    return fuzzing::joinFiles<4>(
        {league.game.bytes(), league.keys.bytes(), league.teams.bytes(), league.events.bytes()});
}

std::string exportOf(const sampleleague::TeamsFile& teams)
{
    std::ostringstream out;
    lines::writeLinesText(leaguedb::FileBuffer(teams.bytes()), out);
    return out.str();
}

Bytes asBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

void gameSheetSeeds(const fs::path& folder)
{
    const League sample = sampleleague::sampleLeague();
    writeSeed(folder, "sample-league", gameSheetInput(sample));

    League damaged = sample;
    damaged.game.resize(3000);
    damaged.events.resize(13);
    writeSeed(folder, "short-game-save-and-log", gameSheetInput(damaged));

    League outside = sample;
    outside.events.headerByte(3, 200);
    writeSeed(folder, "team-index-beyond-the-league", gameSheetInput(outside));

    League badKeys = sample;
    badKeys.teams.slot(sampleleague::sampleHomeTeam, 2, 40000).goalie(sampleleague::sampleVisitorTeam, 0, 39990);
    badKeys.events.goal(0, 2, 40, 255, 4, 1, 1, 1).rawEvent({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    writeSeed(folder, "key-offsets-past-the-end", gameSheetInput(badKeys));

    League codes = sample;
    for (std::uint8_t code = 0; code < 20; ++code)
        codes.events.goal(code % 3, code, 255, 0, code, 1, 2, 3)
            .penalty(code % 3, 27, code, 1, 2, 3, 4)
            .injury(code % 3, 25, static_cast<std::uint8_t>(code * 13), 1, 2, 3);
    writeSeed(folder, "every-code", gameSheetInput(codes));
    writeSeed(folder, "empty", fuzzing::joinFiles<4>({Bytes{}, Bytes{}, Bytes{}, Bytes{}}));
}

void importSeeds(const fs::path& folder)
{
    const std::string exported = exportOf(sampleleague::sampleLeague().teams);
    writeSeed(folder, "export", asBytes(exported));
    std::string crlf;
    for (char c : exported)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeSeed(folder, "export-crlf", asBytes(crlf));
    writeSeed(folder, "edited-fields", asBytes(" 300:-1::+7:12abc:99999999999:-2147483649:\t8:" + exported));
    writeSeed(folder, "short", asBytes(exported.substr(0, exported.size() / 2)));
    // A spreadsheet's saves: the export's cells with another separator, text in quotes, no last separator.
    for (const auto& [name, separator] :
         {std::pair{"table-comma", ','}, std::pair{"table-colon", ':'}, std::pair{"table-tab", '\t'}}) {
        std::string table = name == std::string("table-colon") ? "team" : "";
        if (!table.empty())
            for (int value = 1; value <= 48; ++value)
                table += ":" + std::to_string(value);
        table += table.empty() ? "" : "\n";
        for (std::size_t start = 0; start < exported.size();) {
            const std::size_t end = exported.find('\n', start);
            std::string line = exported.substr(start, end - 1 - start); // less the last ":"
            const std::size_t firstColon = line.find(':');
            line = "\"" + line.substr(0, firstColon) + "\"" + line.substr(firstColon);
            std::replace(line.begin(), line.end(), ':', separator);
            table += line + "\r\n";
            start = end + 1;
        }
        writeSeed(folder, name, asBytes(table));
    }
    // Every cell in quotes, separated by ";".
    std::string quoted = "\"";
    for (std::size_t at = 0; at < exported.size(); ++at) {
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
    const std::string line6 = exported.substr(sixth, exported.find('\n', sixth) + 1 - sixth);
    writeSeed(folder, "pasted-twice", asBytes(exported.substr(0, sixth) + line6 + exported.substr(sixth)));
}

void roundTripSeeds(const fs::path& folder)
{
    writeSeed(folder, "sample-teams", sampleleague::sampleLeague().teams.bytes());
    sampleleague::TeamsFile odd;
    odd.abbreviation(0, std::string("A\0:", 3)).abbreviation(1, "\r\n\x1A").linesBlockByte(3, 0, 255);
    odd.appendBytes({0x0D, 0x0A});
    writeSeed(folder, "odd-abbreviations", odd.bytes());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: makecorpus FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    gameSheetSeeds(folder / "gamesheet");
    importSeeds(folder / "lineimport");
    roundTripSeeds(folder / "linesroundtrip");
    return 0;
}
