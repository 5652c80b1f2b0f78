// sampleleague: writes a complete, invented league into a folder: TEAMS.DB,
// KEY.DB, and the GAME.SAV and GSUMMARY.DB of one played game. Every city,
// name and figure is made up; the same folder is written on every run.
//
//   sampleleague FOLDER

#include "leaguebuilder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

struct City {
    const char* abbreviation;
    const char* name;
};

// The index into this table is the team number used throughout: addRosters gives team N the
// abbreviation at index N, and main prints the names at homeTeam (4) and visitorTeam (11).
constexpr std::array<City, 26> cities{{
    {"ALD", "Alderport"},   {"BRK", "Brackwater"}, {"CIN", "Cinderfell"},  {"DUN", "Dunmarrow"},
    {"ELM", "Elmstead"},    {"FRO", "Frostmere"},  {"GRV", "Gravenholt"},  {"HLW", "Hollowbrook"},
    {"IRN", "Ironvale"},    {"JNP", "Juniper Bay"}, {"KST", "Kestrel Point"}, {"LKW", "Larkwood"},
    {"MRS", "Marshfield"},  {"NTH", "Northwick"},  {"OKR", "Oakridge"},    {"PIN", "Pinecrest"},
    {"QRY", "Quarry Hill"}, {"RVN", "Ravenmoor"},  {"SLT", "Saltmarsh"},   {"TMB", "Timberline"},
    {"UPL", "Upland Falls"}, {"VLE", "Vale Harbor"}, {"WLW", "Willowmere"}, {"XTN", "Exton"},
    {"YRW", "Yarrow"},      {"ZEN", "Zenith Lake"},
}};

constexpr std::array<const char*, 24> firstNames{
    "Arvid", "Bastian", "Corin", "Dorian", "Emil",  "Falk",   "Gunnar", "Hale",
    "Ivo",   "Jory",    "Kasim", "Lenno",  "Marek", "Niall",  "Osric",  "Pavo",
    "Quill", "Rasmo",   "Soren", "Tavin",  "Ulric", "Vesper", "Wendel", "Yorick"};

constexpr std::array<const char*, 30> lastNames{
    "Ashgrove", "Birchell", "Coldwater", "Dunlevy",  "Eskerud",   "Fenwright", "Galloway", "Hartwell",
    "Inglund",  "Jarrow",   "Kettering", "Lindqvist", "Marwood",  "Northam",   "Orrin",    "Pellow",
    "Quarles",  "Rendell",  "Stroud",    "Tamsin",   "Underhill", "Varga",     "Whitcombe", "Yelland",
    "Zorvath",  "Brindle",  "Calloway",  "Delacroix", "Ebbing",   "Froud"};

// A small fixed generator, so that every run writes the same league.
class Dice {
public:
    // Returns a value from 0 to sides - 1, so sides must not be zero; every call advances the
    // shared state, so the order of calls fixes every result.
    unsigned roll(unsigned sides) { return next() % sides; }

private:
    // Three shift-and-xor steps mix the state and the new state is returned; a nonzero state never
    // becomes zero, so the sequence never sticks.
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // A fixed, nonzero start, so that the same calls in the same order give the same names on
    // every run.
    std::uint32_t state_ = 0x2545F491;
};

// Also the size of the per-slot goal and point arrays in addPlayedGame, so a scorer's slot must
// stay below 20.
constexpr int skatersPerTeam = 20;
constexpr int homeTeam = 4;     // Elmstead
constexpr int visitorTeam = 11; // Larkwood

// For each of the 26 teams: the abbreviation, 20 skaters, then 2 or 3 goalies, each given two dice
// rolls for its names. Adding, removing or reordering a roll changes every name drawn after it.
void addRosters(League& league, Dice& dice)
{
    for (int team = 0; team < 26; ++team) {
        league.teams.abbreviation(team, cities.at(team).abbreviation);
        for (int slot = 0; slot < skatersPerTeam; ++slot) {
            // Numbers run from 2 to 98: team 4, slot 3 gives 2 + (21 + 4) % 97 = 27; team 25, slot
            // 19 gives 2 + 158 % 97 = 63.
            const auto number = static_cast<std::uint8_t>(2 + (slot * 7 + team) % 97);
            const std::uint16_t key = league.keys.addPlayer(number, firstNames.at(dice.roll(firstNames.size())),
                                                            lastNames.at(dice.roll(lastNames.size())));
            league.teams.slot(team, slot, key);
        }
        // Teams 0, 3, 6 and so on up to 24 (nine teams) get a third goalie.
        const int goalies = team % 3 == 0 ? 3 : 2;
        for (int goalie = 0; goalie < goalies; ++goalie) {
            // Goalie numbers range from 30 to 36: team 9's second goalie gets 30 + 1 + 4 = 35.
            const auto number = static_cast<std::uint8_t>(30 + goalie + team % 5);
            const std::uint16_t key = league.keys.addPlayer(number, firstNames.at(dice.roll(firstNames.size())),
                                                            lastNames.at(dice.roll(lastNames.size())));
            league.teams.goalie(team, goalie, key);
        }
        // Lines data: four forward lines and three defence pairs by slot
        // number, then two healthy scratches left out of the box score.
        for (std::size_t i = 0; i < 40; ++i)
            league.teams.linesBlockByte(team, i, static_cast<std::uint8_t>(i % skatersPerTeam));
        // 255 fills the six places of the eight that name no slot.
        league.teams.excludedSlots(team, {18, 19, 255, 255, 255, 255, 255, 255});
    }
}

// A value of 255 in an assist field means there was no assist.
struct Goal {
    std::uint8_t side, scorer, firstAssist, secondAssist, type, period, minute, second;
};

void addPlayedGame(League& league)
{
    // A fresh log for the home and visitor team numbers replaces any earlier one.
    league.events = EventLogFile(homeTeam, visitorTeam);
    // Side 0 scores four goals and side 1 scores two, which matches scored below; each scorer and
    // assist slot is below 20.
    const std::vector<Goal> goals{
        {0, 3, 7, 1, 1, 1, 4, 12},   {1, 0, 2, 255, 4, 1, 15, 40}, {0, 9, 255, 255, 2, 2, 2, 5},
        {0, 3, 10, 4, 4, 2, 11, 58}, {1, 5, 8, 12, 1, 3, 6, 31},   {0, 0, 3, 255, 9, 3, 19, 2},
    };
    std::array<std::array<int, 20>, 2> points{};
    std::array<std::array<int, 20>, 2> goalsBy{};
    for (const Goal& goal : goals) {
        league.events.goal(goal.side, goal.scorer, goal.firstAssist, goal.secondAssist, goal.type, goal.period,
                           goal.minute, goal.second);
        ++goalsBy.at(goal.side).at(goal.scorer);
        ++points.at(goal.side).at(goal.scorer);
        // An assist counts only while the first assist exists: goal 2 (side 1, first 2, second
        // 255) gives only slot 2 a point, and goal 3 gives no assist points.
        for (std::uint8_t assist : {goal.firstAssist, goal.secondAssist})
            if (assist != 255 && goal.firstAssist != 255)
                ++points.at(goal.side).at(assist);
        // Only the first goal (period 1, minute 4) matches, so exactly one left-out record follows
        // it in the log.
        if (goal.period == 1 && goal.minute == 4)
            league.events.leftOutEvent(0); // a faceoff record the summary leaves out
    }
    league.events.penalty(1, 6, 7, 2, 1, 9, 15)
        .penalty(0, 12, 3, 2, 2, 3, 40)
        .injury(1, 14, 1, 3, 1, 9)
        .penalty(1, 2, 17, 0, 3, 14, 5);

    // Team totals: shots, goals, power plays and their minutes, hits, faceoffs.
    const std::array<std::uint8_t, 2> shots{34, 27};
    const std::array<std::uint8_t, 2> scored{4, 2};
    // s is 0 or 1 and sets each figure: totalsTime at 8 gives 240 for s = 0 and 360 for s = 1, and
    // the one at 14 gives 1830 and 1735.
    for (Side side : {Side::home, Side::visitor}) {
        const auto s = static_cast<std::size_t>(side);
        league.game.totalsByte(side, 0, scored.at(s))
            .totalsByte(side, 2, shots.at(s))
            .totalsByte(side, 4, static_cast<std::uint8_t>(2 + s))
            .totalsByte(side, 6, static_cast<std::uint8_t>(1 - s))
            .totalsTime(side, 8, static_cast<std::uint16_t>(240 + 120 * s))
            .totalsByte(side, 12, static_cast<std::uint8_t>(8 + 3 * s))
            .totalsTime(side, 14, static_cast<std::uint16_t>(1830 - 95 * s))
            .totalsByte(side, 16, static_cast<std::uint8_t>(31 - s))
            .totalsByte(side, 18, static_cast<std::uint8_t>(17 + s))
            .totalsByte(side, 20, static_cast<std::uint8_t>(29 - 4 * s))
            .totalsByte(side, 22, static_cast<std::uint8_t>(12 + 2 * s))
            .totalsByte(side, 24, static_cast<std::uint8_t>(6 - s))
            .totalsByte(side, 36, static_cast<std::uint8_t>(22 + s))
            .totalsByte(side, 38, static_cast<std::uint8_t>(3 + s))
            .totalsByte(side, 40, static_cast<std::uint8_t>(1 + s));
        for (int slot = 0; slot < skatersPerTeam; ++slot) {
            // Home values run from -1 to 3 and visitor values from -3 to 1: visitor slot 0 gives 0
            // - 2 - 1 = -3.
            const int plusMinus = (slot % 5) - 2 + (side == Side::home ? 1 : -1);
            // A negative value is stored as its 16-bit two's complement: -3 gives 0xFF00 | 253 =
            // 0xFFFD.
            const auto word3 = static_cast<std::uint16_t>(plusMinus < 0 ? 0xFF00 | (plusMinus + 256) : plusMinus);
            const std::uint16_t goalsScored = static_cast<std::uint16_t>(goalsBy.at(s).at(slot));
            // total - goalsScored gives the assists and never goes below zero, because each goal
            // also added a point to its scorer.
            const std::uint16_t total = static_cast<std::uint16_t>(points.at(s).at(slot));
            league.game.skater(side, slot,
                               {goalsScored, static_cast<std::uint16_t>(total - goalsScored), total, word3,
                                static_cast<std::uint16_t>(slot % 7 == 2 ? 2 : 0),
                                static_cast<std::uint16_t>(1 + slot % 4),
                                static_cast<std::uint16_t>(slot < 12 ? 22 - slot / 2 : 14 - slot % 4),
                                static_cast<std::uint16_t>(slot % 3)});
        }
    }
    // The starters played the whole game; the home backup came in for the
    // last minute and a half.
    league.game.goalie(Side::home, 0, 3510, 25, 2).goalie(Side::home, 1, 90, 2, 0);
    // The home goalies' 3510 + 90 seconds equal the visitor's 3600, and each side's last figure (2
    // + 0 and 4) equals the other side's goals.
    league.game.goalie(Side::visitor, 0, 3600, 30, 4);
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the folder, is accepted; anything else exits with status 2 and writes
    // nothing.
    if (argc != 2) {
        std::cerr << "usage: sampleleague FOLDER\n";
        return 2;
    }
    League league;
    Dice dice;
    addRosters(league, dice);
    addPlayedGame(league);
    const std::filesystem::path folder = argv[1];
    // Missing parent folders are created too, and a folder that already exists is kept; a failure
    // throws std::filesystem::filesystem_error, which nothing here catches.
    std::filesystem::create_directories(folder);
    league.writeTo(folder);
    std::cout << "Sample league written to " << folder.string() << ": " << cities.at(homeTeam).name << " ("
              << cities.at(homeTeam).abbreviation << ") at home to " << cities.at(visitorTeam).name << " ("
              << cities.at(visitorTeam).abbreviation << ")\n";
    return 0;
}
