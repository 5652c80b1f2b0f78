// sampleleague: writes a complete, invented league into a folder: TEAMS.DB,
// KEY.DB, and the GAME.SAV and GSUMMARY.DB of one played game. Every city,
// name and figure is made up; the same folder is written on every run.

#include "cli/programguard.h"
#include "fileio/filestream.h"
#include "fileio/replacement.h"
#include "fileio/reporter.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view usage = R"(Usage: sampleleague [--force] FOLDER [EXTRA_EVENTS]
Writes an invented league into FOLDER (made when missing): TEAMS.DB, KEY.DB,
and the GAME.SAV and GSUMMARY.DB of one played game, for trying the programs.

EXTRA_EVENTS (a whole number, at most 10000000) more goals, penalties and
injuries make a long event log. It never writes over a league: a folder that
holds a TEAMS.DB, KEY.DB, GAME.SAV or GSUMMARY.DB that an earlier sample
league did not write is refused, --force or not (the sample league's files
carry a mark of their own). A folder that holds other files than a sample
league's, what the programs write beside it, the programs themselves and
their README is refused too, unless --force is given. Run it from a command
prompt: a folder dropped on it is not written.

Options:
  --force      write into a folder that holds other files all the same (the
               sample league's own four database files are replaced; nothing
               else is touched)
  -h, --help   show this text and end
  --version    show the program's version and end
)";

constexpr std::size_t mostExtraEvents = 10'000'000;

constexpr std::array<std::string_view, 4> databaseFiles{"TEAMS.DB", "KEY.DB", "GAME.SAV", "GSUMMARY.DB"};

// What the programs write beside a sample league, the programs themselves
// (with or without the Windows ending) and their packages' other files: no
// file of the operator's.
bool isToolsFile(const std::string& name)
{
    static const std::array<std::string_view, 17> own{"gamestats.txt",
                                                      "gamesummarystats.txt",
                                                      "exportlines.txt",
                                                      "importlines.txt",
                                                      "backups",
                                                      "gamesheet",
                                                      "lineexport",
                                                      "lineimport",
                                                      "sampleleague",
                                                      "gamesheet.exe",
                                                      "lineexport.exe",
                                                      "lineimport.exe",
                                                      "sampleleague.exe",
                                                      "README.txt",
                                                      "preview-import.cmd",
                                                      "undo-last-import.cmd",
                                                      "list-backups.cmd"};
    return std::find(own.begin(), own.end(), name) != own.end();
}

// A temporary file of the write of one of the database files, left by a run
// that was ended outright: the sample league's own, swept before it writes.
bool isLeftoverOfDatabase(const std::filesystem::path& path)
{
    const auto target = fileio::targetOfTemporary(path);
    return target &&
           std::find(databaseFiles.begin(), databaseFiles.end(), target->filename().string()) != databaseFiles.end();
}

// True when the database file at `path` is one that a sample league wrote: a
// regular file (links followed) that carries the mark. An empty one holds
// nothing to lose (an earlier version's write that a full disk stopped).
bool isSampleDatabase(const std::filesystem::path& path, std::string_view name)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    if (std::filesystem::file_size(path, error) == 0 && !error)
        return true;
    std::ifstream file(path, std::ios::binary);
    std::string head(sampleleague::sampleMarkEnd(name), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return sampleleague::carriesSampleMark(name, head);
}

// Why the sample league may not be written into `folder`, or nothing.
std::optional<std::string> refusalOf(const std::filesystem::path& folder, bool force)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (std::find(databaseFiles.begin(), databaseFiles.end(), name) != databaseFiles.end()) {
            if (!isSampleDatabase(entry.path(), name))
                return "holds a " + name + " that no sample league wrote, a league's own; nothing was written. " +
                       "sampleleague never writes over a league: name an empty or new folder";
        } else if (!force && !isToolsFile(name) && !isLeftoverOfDatabase(entry.path())) {
            return "holds files of its own (" + name +
                   "); nothing was written. Name an empty or new folder, or give --force";
        }
    }
    if (error)
        return "cannot be looked through, so whether it holds a league is not known; nothing was written: " +
               fileio::reasonText(error);
    return std::nullopt;
}

int usageError(const std::string& what, fileio::Reporter& reporter)
{
    reporter.usageError(what);
    return 2;
}

std::optional<std::size_t> eventCount(const std::string& text)
{
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t count = std::stoul(text);
    return count <= mostExtraEvents ? std::optional<std::size_t>(count) : std::nullopt;
}

// Makes the folder where it is missing, its own name flushed to disk with the
// folder that holds it; false with one line when it cannot be made.
bool makeFolder(const std::filesystem::path& folder, const std::string& shown, fileio::Reporter& reporter)
{
    std::error_code error;
    if (std::filesystem::create_directories(folder, error)) {
        const std::filesystem::path parent = std::filesystem::absolute(folder, error).parent_path();
        if (!error)
            error = fileio::flushFolder(parent);
    }
    if (error)
        reporter.problem(shown, "cannot be made: " + fileio::reasonText(error));
    return !error;
}

// Writes the league's four database files, each whole or not at all, so that
// a run that fails (a full disk) or is ended leaves only whole files carrying
// the sample mark, which the next run replaces.
enum class Written { whole, wholeButNotFlushed, notComplete };
Written writeLeague(const sampleleague::League& league, const std::filesystem::path& folder, fileio::Reporter& reporter)
{
    const std::array<std::pair<std::string_view, const sampleleague::Bytes*>, databaseFiles.size()> files{{
        {databaseFiles[0], &league.teams.bytes()},
        {databaseFiles[1], &league.keys.bytes()},
        {databaseFiles[2], &league.game.bytes()},
        {databaseFiles[3], &league.events.bytes()},
    }};
    fileio::removeLeftoversIn(folder, [](const std::filesystem::path& target) {
        return std::find(databaseFiles.begin(), databaseFiles.end(), target.filename().string()) != databaseFiles.end();
    });
    Written outcome = Written::whole;
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path path = folder / name;
        const fileio::WholeFileWritten written = fileio::writeWholeFile(path, *bytes);
        if (!written.written) {
            reporter.problem(fileio::shownPath(path), "cannot be written, so the sample league is not complete: " +
                                                          fileio::reasonText(written.error) +
                                                          ". No part of it is left there; run sampleleague on the "
                                                          "folder again once that is mended");
            return Written::notComplete;
        }
        if (written.error) {
            reporter.problem(fileio::shownPath(path), "was written, but its folder could not be flushed to disk: " +
                                                          fileio::reasonText(written.error));
            outcome = Written::wholeButNotFlushed;
        }
    }
    return outcome;
}

int runSampleLeague(const std::vector<cli::Argument>& arguments)
{
    fileio::Reporter reporter("sampleleague", std::cout, std::cerr);
    // Started by a double-click or with a folder dropped on it, in a window
    // of its own: nothing is written (a dropped game folder is the league).
    if (const cli::ConsoleWindow window = cli::systemConsoleWindow(); window.ownWindow) {
        window.output << "sampleleague writes an invented league for trying the programs. Run it from a command "
                         "prompt with the folder to write: sampleleague FOLDER. Nothing was written.\n"
                         "Press Enter to close this window.\n"
                      << std::flush;
        window.input.get();
        return 1;
    }
    bool force = false;
    std::vector<cli::Argument> words;
    for (const cli::Argument& argument : arguments) {
        const std::string text = cli::argumentText(argument);
        if (text == "-h" || text == "--help") {
            std::cout << usage;
            return 0;
        }
        if (text == "--version") {
            std::cout << "sampleleague " << cli::programsVersion() << '\n';
            return 0;
        }
        if (text == "--force")
            force = true;
        else if (text.size() > 1 && text.front() == '-')
            return usageError("unknown option '" + text + "'", reporter);
        else
            words.push_back(argument);
    }
    if (words.empty())
        return usageError("the folder to write is missing", reporter);
    if (words.size() > 2)
        return usageError("unexpected argument '" + cli::argumentText(words.at(2)) + "'", reporter);
    std::size_t extraEvents = 0;
    if (words.size() == 2) {
        const auto count = eventCount(cli::argumentText(words.at(1)));
        if (!count)
            return usageError("EXTRA_EVENTS must be a whole number from 0 to " + std::to_string(mostExtraEvents) +
                                  ", not '" + cli::argumentText(words.at(1)) + "'",
                              reporter);
        extraEvents = *count;
    }

    const std::filesystem::path folder = words.at(0);
    const std::string shown = cli::argumentText(words.at(0));
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        reporter.problem(shown, "is not a folder");
        return 1;
    }
    if (const auto refusal = refusalOf(folder, force)) {
        reporter.problem(shown, *refusal);
        return 1;
    }
    if (!makeFolder(folder, shown, reporter))
        return 1;
    const Written written = writeLeague(sampleleague::sampleLeague(extraEvents), folder, reporter);
    if (written != Written::notComplete)
        std::cout << "Sample league written to " << shown << ": "
                  << sampleleague::sampleCityName(sampleleague::sampleHomeTeam) << " at home to "
                  << sampleleague::sampleCityName(sampleleague::sampleVisitorTeam) << "\n";
    return written == Written::whole ? 0 : 1;
}

} // namespace

LEAGUE_PROGRAM_MAIN
{
    const std::vector<cli::Argument> arguments = cli::argumentsOf(argumentCount, argumentValues);
    return cli::runGuarded("sampleleague", [&arguments] { return runSampleLeague(arguments); });
}
