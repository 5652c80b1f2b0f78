// A sweep of damaged copies of the sample league: every file cut short at many
// lengths (the ends of the fixed layouts among them), and single bytes changed
// at the places the programs read. Every run must end by itself with the
// documented exit status, print only documented texts, and leave alone what it
// refused.

#include "expected.h"
#include "sampleleague/leaguebuilder.h"
#include "lines/linesformat.h"
#include "programrun.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Sentinel contents written into both output files before each gamesheet run; a refused run must
// leave them byte for byte as written, and a run that asked for its input must have replaced the
// summary.
const std::string oldBoxScore = "last game's box score";
const std::string oldSummary = "last game's summary";
// Both prompts are printed without a line end, so they are cut out of standard output as one piece
// before the remaining lines are checked against gamesheetLines.
const std::string prompts = "Enter gameid: Enter round: ";
#ifdef _WIN32
// Empty because runPrograms throws logic_error for any launcher on Windows.
const std::string guard; // no timeout command to start the programs with
#else
// A run that timeout ends gives status 124, which fails the assertion that the status is 0 or 1.
const std::string guard = "timeout 20"; // a run that hangs ends with status 124
#endif

// Whole lines only: each console line of gamesheet must equal one of these exactly, with no
// pattern matching.
const std::set<std::string> gamesheetLines{
    "GAME.SAV opened successfully",    "KEY.DB opened successfully",          "TEAMS.DB opened successfully",
    "GSUMMARY.DB opened successfully", "Bad input for home or visitor team!", "Bad input for home or visitor injury!",
    "Bad input for N/YV/AV",           "Bad input in penalty reason!",        "Bad input!"};

// The documented diagnostics, as patterns: "#" stands for a decimal number,
// "{a|b}" for one of the words a and b.
const std::vector<std::string> gamesheetDiagnostics{
    "gamesheet: {GAME.SAV|TEAMS.DB}: the file is # bytes long; the box score needs at least #",
    "gamesheet: GSUMMARY.DB: the file is # bytes long; the header with the team indexes needs at least 5",
    "gamesheet: GSUMMARY.DB: {home|visitor} team index # names no team (TEAMS.DB holds teams 0 to 25)",
    "gamesheet: KEY.DB: team # {slot|goalie} #: the name record at key offset # runs past the end of the file (# "
    "bytes); the player's line is left out",
    "gamesheet: KEY.DB: team # slot # (the {goal|penalty|injury} at offset # of GSUMMARY.DB): the name record at key "
    "offset # runs past the end of the file (# bytes); the name is left out",
    "gamesheet: GSUMMARY.DB: the {goal|penalty|injury} at offset # is cut short by the end of the file (# of its 11 "
    "bytes are there); it is left out of the summary",
    "gamesheet: GSUMMARY.DB: the {goal|penalty|injury} at offset # names player slot #, which is no roster slot (0 "
    "to 27); the name is left out",
};

// The one refusal both lines programs may print; judgeLinesProgram expects nothing else on
// standard error.
const std::vector<std::string> linesDiagnostics{
    "{lineexport|lineimport}: TEAMS.DB: the file is # bytes long; the 26 team records need 19344; nothing was changed",
};

// Recursive match of the whole text against the whole pattern; any character other than '#' and
// '{' must match itself. For example, "team 12 goalie 3" matches "team # {slot|goalie} #": '#'
// takes "12", the alternation tries "slot", fails, then takes "goalie".
bool matches(std::string_view text, std::string_view pattern)
{
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == '#') {
        // '#' takes every leading digit at once and never gives any back, so it needs at least one
        // digit and cannot be followed in a pattern by a literal digit.
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        return digits > 0 && matches(text.substr(digits), pattern.substr(1));
    }
    if (pattern.front() == '{') {
        // Each '{' must be closed by '}'; the choices are compared literally, so a '#' inside them
        // is no wildcard.
        const std::size_t close = pattern.find('}');
        std::string_view choices = pattern.substr(1, close - 1);
        while (true) {
            const std::size_t bar = choices.find('|');
            const std::string_view choice = choices.substr(0, bar);
            // Unlike '#', each choice is tried in turn with the rest of the pattern, so a choice
            // that is a prefix of another still lets the longer one match.
            if (text.substr(0, choice.size()) == choice &&
                matches(text.substr(choice.size()), pattern.substr(close + 1)))
                return true;
            if (bar == std::string_view::npos)
                return false;
            choices.remove_prefix(bar + 1);
        }
    }
    // An empty text against a pattern that still has characters fails here.
    return !text.empty() && text.front() == pattern.front() && matches(text.substr(1), pattern.substr(1));
}

// getline splits on '\n' only; a final line end adds no empty line, but an empty line inside the
// text becomes an empty entry, which fails the checks against the allowed lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool documented(const std::string& line, const std::vector<std::string>& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&line](const std::string& pattern) { return matches(line, pattern); });
}

enum class DatabaseFile { gameSave, keys, teams, eventLog };

// `bytes` is the whole content of the damaged file, written in place of the sample's file of that
// name.
struct Damage {
    DatabaseFile file;
    std::string what;
    Bytes bytes;
};

// Any value other than the first three gives the event log, as nameOf gives GSUMMARY.DB.
const Bytes& bytesOf(const League& league, DatabaseFile file)
{
    switch (file) {
    case DatabaseFile::gameSave:
        return league.game.bytes();
    case DatabaseFile::keys:
        return league.keys.bytes();
    case DatabaseFile::teams:
        return league.teams.bytes();
    default:
        return league.events.bytes();
    }
}

const char* nameOf(DatabaseFile file)
{
    switch (file) {
    case DatabaseFile::gameSave:
        return "GAME.SAV";
    case DatabaseFile::keys:
        return "KEY.DB";
    case DatabaseFile::teams:
        return "TEAMS.DB";
    default:
        return "GSUMMARY.DB";
    }
}

// Lengths from 0 to the full size at a step, with the ends of the fixed
// layouts and of the first records.
std::vector<std::size_t> cutLengths(DatabaseFile file, std::size_t full)
{
    // Duplicates collapse in the set. With full = 19344 the step is 1613, adding 0, 1613 and so on
    // up to 17743 besides 0, 1, 19343 and 19344.
    std::set<std::size_t> lengths{0, 1, full - 1, full};
    for (std::size_t length = 0; length < full; length += full / 12 + 1)
        lengths.insert(length);
    const std::vector<std::size_t> ends = [file] {
        switch (file) {
        case DatabaseFile::gameSave:
            return std::vector<std::size_t>{1794, 1835, 2047, 2936, 3335, 3336, 3735, 3736, 3753, 3771, 3772};
        case DatabaseFile::teams:
            // 19344 is the TEAMS.DB size the lines programs require according to their diagnostic,
            // so 19343 is the longest cut they must refuse.
            return std::vector<std::size_t>{3, 744, 3156, 3160, 8184, 8372, 19343, 19344};
        case DatabaseFile::eventLog:
            return std::vector<std::size_t>{2, 3, 4, 5, 10, 11, 12, 13, 14, 19, 20, 21, 22, 23, 24, 33};
        default:
            return std::vector<std::size_t>{8, 9, 10, 11, 27, 28, 47, 48, 49, 67};
        }
    }();
    // Ends beyond the sample file's size are dropped, so a shorter sample simply gets fewer cuts.
    for (std::size_t end : ends)
        if (end <= full)
            lengths.insert(end);
    return {lengths.begin(), lengths.end()};
}

// Single bytes changed where the programs read.
std::vector<Damage> changedBytes(const League& sample)
{
    std::vector<Damage> damages;
    // Each damage starts from a fresh copy of the intact file and changes one byte; an offset past
    // its end adds nothing.
    const auto change = [&damages, &sample](DatabaseFile file, std::size_t offset, int value) {
        Bytes bytes = bytesOf(sample, file);
        if (offset >= bytes.size())
            return;
        bytes.at(offset) = static_cast<std::uint8_t>(value);
        damages.push_back({file, "byte " + std::to_string(offset) + " = " + std::to_string(value), bytes});
    };
    // 25 and 26 straddle the range of team indexes, 0 to 25, that the GSUMMARY.DB diagnostic
    // names; 0 and 255 are the extremes.
    for (std::uint8_t value : {0, 25, 26, 255}) {
        change(DatabaseFile::eventLog, 3, value);
        change(DatabaseFile::eventLog, 4, value);
    }
    // Steps over 11-byte event records from offset 11 on; `event + 1 < size` skips a record with
    // no byte after its kind.
    for (std::size_t event = 11; event + 1 < sample.events.size(); event += 11) {
        for (std::uint8_t kind : {0, 4, 255})
            change(DatabaseFile::eventLog, event, kind);
        // Sides, slots, codes and numbers of the first goal and the penalties.
        if (event == 11 || event >= sample.events.size() - 33)
            for (std::size_t field = 1; field <= 8; ++field)
                for (std::uint8_t value : {28, 255})
                    change(DatabaseFile::eventLog, event + field, value);
    }
    for (int team : {sampleHomeTeam, sampleVisitorTeam}) {
        // Team records are 744 bytes each, so record 26 would start at 19344, the full size.
        const std::size_t record = 744 * static_cast<std::size_t>(team);
        for (std::size_t offset : {0, 2})
            for (int value : {0, int{':'}, int{'\n'}})
                change(DatabaseFile::teams, record + offset, value);
        for (std::size_t slot : {0, 19, 25, 27})
            for (std::uint8_t high : {0x5F, 0xA0})
                change(DatabaseFile::teams, record + 76 + 4 * slot + 1, high);
        for (std::uint8_t value : {0, 19, 24, 25})
            change(DatabaseFile::teams, record + 228, value);
    }
    // The offsets cover both ends of the value range at each place changed.
    for (std::size_t offset : {1794, 1802, 1803, 2936 + 7, 3336 + 6, 3336 + 7, 3736, 3737, 3754 + 12})
        for (std::uint8_t value : {0, 255})
            change(DatabaseFile::gameSave, offset, value);
    // Name terminators of the first players taken away, and KEY.DB cut inside a name.
    for (std::size_t offset : {8 + 3 + 5, 8 + 3 + 6, 8 + 19 + 7, 8 + 39})
        for (int value : {int{'X'}, 0})
            change(DatabaseFile::keys, offset, value);
    return damages;
}

// Cuts of every file come first, then the single changed bytes; this order becomes the order of
// the runs and of the results.
std::vector<Damage> allDamages()
{
    const League sample = sampleLeague();
    std::vector<Damage> damages;
    for (DatabaseFile file :
         {DatabaseFile::gameSave, DatabaseFile::keys, DatabaseFile::teams, DatabaseFile::eventLog}) {
        const Bytes& full = bytesOf(sample, file);
        for (std::size_t length : cutLengths(file, full.size()))
            damages.push_back({file, "cut to " + std::to_string(length) + " bytes",
                               Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    for (Damage& damage : changedBytes(sample))
        damages.push_back(std::move(damage));
    return damages;
}

// The whole intact league is written first and the damaged file is then written over its copy, so
// each league has exactly one damaged file.
void writeLeague(const fs::path& folder, const League& sample, const Damage& damage)
{
    sample.writeTo(folder);
    writeBytes(folder / nameOf(damage.file), damage.bytes);
}

enum class SweptProgram { gamesheet, lineexport, lineimport };

// One run of the sweep: a program on a damaged league in a folder of its own.
struct SweepRun {
    // Points into the test's damages vector, which must outlive the runs and not grow meanwhile.
    const Damage* damage;
    SweptProgram program;
    // Each run makes its own temporary folder; holding it by unique_ptr keeps its address fixed
    // while the runs vector grows, since PlannedRun keeps the raw pointer.
    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();
};

PlannedRun prepareGameSheet(const SweepRun& run, const League& sample)
{
    writeLeague(run.folder->data(), sample, *run.damage);
    writeFile(run.folder->data() / "gamestats.txt", oldBoxScore);
    writeFile(run.folder->data() / "gamesummarystats.txt", oldSummary);
    // The input answers the gameid and round prompts with 12 and 3, the numbers the box score
    // header is checked for; the launcher comes last in PlannedRun's field order.
    return {GAMESHEET_PROGRAM, run.folder.get(), "12 3\n", {}, guard};
}

void judgeGameSheet(const SweepRun& run, const League& sample, const RunResult& result)
{
    const TempFolder& folder = *run.folder;
    const Damage& damage = *run.damage;
    // On failure ASSERT_TRUE returns from this judge only; the test goes on with the next run.
    ASSERT_TRUE(result.exitStatus == 0 || result.exitStatus == 1) << "status " << result.exitStatus;
    // The status must be 1 exactly when something was written to standard error, and 0 otherwise.
    EXPECT_EQ(result.exitStatus, result.err.empty() ? 0 : 1) << result.err;

    const bool asked = result.out.find(prompts) != std::string::npos;
    std::string console = result.out;
    if (asked)
        console.erase(console.find(prompts), prompts.size());
    for (const std::string& line : linesOf(console))
        EXPECT_TRUE(gamesheetLines.count(line)) << "console: " << line;
    for (const std::string& line : linesOf(result.err))
        EXPECT_TRUE(documented(line, gamesheetDiagnostics)) << "diagnostic: " << line;

    const std::string boxScore = readTextFile(folder.data() / "gamestats.txt");
    const std::string summary = readTextFile(folder.data() / "gamesummarystats.txt");
    // No prompts means gamesheet refused before asking, which must be status 1 with both sentinels
    // untouched.
    if (!asked) {
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(boxScore, oldBoxScore) << "a refused run touched the box score";
        EXPECT_EQ(summary, oldSummary) << "a refused run touched the summary";
    } else {
        EXPECT_TRUE(boxScore.size() >= 4 && boxScore.compare(boxScore.size() - 4, 4, "END\n") == 0);
        EXPECT_EQ(boxScore.compare(0, 11, "12:TULK1:3\n"), 0);
        EXPECT_NE(summary, oldSummary);
    }
    // gamesheet only reads TEAMS.DB.
    const Bytes& teams = damage.file == DatabaseFile::teams ? damage.bytes : sample.teams.bytes();
    // TEAMS.DB must read back as exactly the bytes written for this run, damaged or intact.
    EXPECT_EQ(readFile(folder.data() / "TEAMS.DB"), std::string(teams.begin(), teams.end()));
}

PlannedRun prepareLinesProgram(const SweepRun& run, const std::string& exported)
{
    writeBytes(run.folder->data() / "TEAMS.DB", run.damage->bytes);
    // The import text is exported from the intact sample, so only TEAMS.DB is damaged.
    writeFile(run.folder->data() / "importlines.txt", exported);
    // Quiet: the import's warnings and its summary of the changes are no
    // diagnostics of damage, and keep the status 0.
    if (run.program == SweptProgram::lineimport)
        return {LINEIMPORT_PROGRAM, run.folder.get(), "\n", {"--quiet"}, guard};
    return {LINEEXPORT_PROGRAM, run.folder.get(), "\n", {}, guard};
}

void judgeLinesProgram(const SweepRun& run, const RunResult& result)
{
    const std::string program = run.program == SweptProgram::lineimport ? "lineimport" : "lineexport";
    const std::string damagedTeams(run.damage->bytes.begin(), run.damage->bytes.end());
    ASSERT_TRUE(result.exitStatus == 0 || result.exitStatus == 1) << program << " status " << result.exitStatus;
    EXPECT_EQ(result.exitStatus, result.err.empty() ? 0 : 1) << program << ": " << result.err;
    for (const std::string& line : linesOf(result.err))
        EXPECT_TRUE(documented(line, linesDiagnostics)) << "diagnostic: " << line;
    // On refusal only the read line may be printed, TEAMS.DB must be unchanged, and the data
    // folder must still hold just the two files written here, so nothing new was created.
    if (result.exitStatus != 0) {
        EXPECT_EQ(result.out, linesReadLine) << program;
        EXPECT_EQ(readFile(run.folder->data() / "TEAMS.DB"), damagedTeams) << program << " touched a refused TEAMS.DB";
        EXPECT_EQ(run.folder->dataFiles(), (std::vector<std::string>{"TEAMS.DB", "importlines.txt"})) << program;
    } else {
        EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
    }
}

// Every damaged league goes to gamesheet; the lines programs read TEAMS.DB's
// size and its lines blocks only, so they get the cuts of TEAMS.DB.
std::vector<SweepRun> sweepRuns(const std::vector<Damage>& damages)
{
    std::vector<SweepRun> runs;
    for (const Damage& damage : damages) {
        runs.push_back({&damage, SweptProgram::gamesheet});
        // A prefix test on `what`: only cuts of TEAMS.DB also go to the lines programs; its
        // changed bytes go to gamesheet alone.
        if (damage.file == DatabaseFile::teams && damage.what.rfind("cut", 0) == 0) {
            runs.push_back({&damage, SweptProgram::lineexport});
            runs.push_back({&damage, SweptProgram::lineimport});
        }
    }
    return runs;
}

// Every run is planned first and all are made together, so that under Wine
// the sweep starts one process a run (see runPrograms); then each is judged.
TEST(DamagedFileSweep, EveryRunEndsAsDocumented)
{
    const League sample = sampleLeague();
    const std::vector<Damage> damages = allDamages();
    std::ostringstream exported;
    // The text importlines.txt receives in every lines run, made once from the intact TEAMS.DB.
    lines::writeLinesText(leaguedb::FileBuffer(sample.teams.bytes()), exported);

    // Each run points into `damages`, which stays unchanged until the end of the test.
    const std::vector<SweepRun> runs = sweepRuns(damages);
    std::vector<PlannedRun> planned;
    for (const SweepRun& run : runs)
        planned.push_back(run.program == SweptProgram::gamesheet ? prepareGameSheet(run, sample)
                                                                 : prepareLinesProgram(run, exported.str()));
    // Results come back in the planned order, so results[i] belongs to runs[i].
    const std::vector<RunResult> results = runPrograms(planned);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Names the damaged file and the damage in every failure message of this run.
        SCOPED_TRACE(std::string(nameOf(runs[i].damage->file)) + " " + runs[i].damage->what);
        if (runs[i].program == SweptProgram::gamesheet)
            judgeGameSheet(runs[i], sample, results[i]);
        else
            judgeLinesProgram(runs[i], results[i]);
    }
    // Reports the counts, which follow from the sample's file sizes.
    std::cout << "[ sweep    ] " << damages.size() << " damaged leagues, " << runs.size() << " runs\n";
}

} // namespace
