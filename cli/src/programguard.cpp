#include "cli/programguard.h"

#include "fileio/filestream.h"
#include "fileio/system.h"
#include "fileio/replacement.h"
#include "fileio/inputfile.h"
#include "fileio/reporter.h"
#include "fileio/textoutput.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace cli {

std::string_view programsVersion() { return LEAGUE_VERSION; }

int runGuarded(std::string_view program, const std::function<int()>& steps)
{
    fileio::ignoreWriteSignals();
    // The console goes through a buffer that keeps the first failed write's
    // reason; it and the errors are written wide to a Windows console.
    fileio::OutputFileBuffer console(stdout);
    fileio::OutputFileBuffer errors(stderr);
    std::streambuf* const previous = std::cout.rdbuf(&console);
    std::streambuf* const previousErrors = std::cerr.rdbuf(&errors);
    fileio::Reporter reporter(std::string(program), std::cout, std::cerr);
    int status = 1;
    try {
        status = steps();
    } catch (const std::bad_alloc&) {
        reporter.runProblem("not enough memory to go on; the run was stopped");
    } catch (const std::exception& error) {
        reporter.runProblem("the run was stopped by an unexpected error: " + std::string(error.what()));
    } catch (...) {
        reporter.runProblem("the run was stopped by an unexpected error");
    }
    console.pubsync();
    std::cout.rdbuf(previous);
    if (console.writeError() != 0) {
        reporter.problem("standard output",
                         "the console could not be written: " + fileio::systemReason(console.writeError()));
        status = 1;
    }
    errors.pubsync();
    std::cerr.rdbuf(previousErrors);
    return status;
}

namespace {

// Enters `folder` for the run; one line and false when it cannot be entered.
bool enterFolder(const std::filesystem::path& folder, fileio::Reporter& reporter)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    if (error)
        reporter.problem(argumentText(folder.native()),
                         "the data folder cannot be entered: " + fileio::reasonText(error));
    return !error;
}

// A database file of the league, or a backup of one, by the ending of its
// name: a file dropped on a program for the folder it stands in.
bool isDatabaseFileName(const std::filesystem::path& name)
{
    std::string ending;
    for (const char c : argumentText(name.extension().native()))
        ending += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return ending == ".DB" || ending == ".SAV";
}

// A lines file dropped on lineimport: read in place of importlines.txt. Its
// folder is the data folder, unless -C named one. The exit status where the
// run ends here.
std::optional<int> takeLinesFile(const ProgramDescription& program, Options& options,
                                 const std::filesystem::path& dropped, fileio::Reporter& reporter)
{
    const std::string shown = argumentText(dropped.native());
    if (options.mode != Mode::work) {
        reporter.usageError("a lines file (" + shown +
                            ") is read by an import only, not by --undo, --restore or --backups");
        return 2;
    }
    std::error_code error;
    options.linesFile = std::filesystem::absolute(dropped, error);
    options.linesFileName = fileio::shownPath(dropped);
    if (!options.folders.empty())
        return std::nullopt;
    const std::filesystem::path folder = options.linesFile->parent_path();
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder / "TEAMS.DB", error))) {
        reporter.problem(options.linesFileName,
                         "its folder holds no TEAMS.DB, so it is no league's data folder and nothing was read; give "
                         "the data folder with -C FOLDER (" +
                             std::string(programName(program.program)) + " -C FOLDER " + shown + ")");
        return 1;
    }
    return enterFolder(folder, reporter) ? std::nullopt : std::optional<int>(1);
}

// The options that end the run before its steps; the exit status then.
std::optional<int> answerOptions(const ProgramDescription& program, ParsedOptions& parsed)
{
    fileio::Reporter reporter(std::string(programName(program.program)), std::cout, std::cerr);
    if (!parsed.usageError.empty()) {
        reporter.usageError(parsed.usageError);
        return 2;
    }
    if (parsed.options.help) {
        std::cout << program.usage << "Options:\n" << optionLines(program.program) << program.usageEnd << std::flush;
        return 0;
    }
    if (parsed.options.version) {
        std::cout << programName(program.program) << ' ' << programsVersion() << std::endl;
        return 0;
    }
    for (const std::filesystem::path& folder : parsed.options.folders)
        if (!enterFolder(folder, reporter))
            return 1;
    if (parsed.options.dropped) {
        // A folder dropped onto the program is the data folder; so is the
        // folder of a file dropped onto it (TEAMS.DB, say), but for a lines
        // file dropped onto a program that reads one. Anything else is no
        // argument the program takes.
        const std::filesystem::path& dropped = *parsed.options.dropped;
        std::error_code error;
        const auto status = std::filesystem::status(dropped, error);
        if (std::filesystem::is_directory(status))
            return enterFolder(dropped, reporter) ? std::nullopt : std::optional<int>(1);
        if (std::filesystem::exists(status)) {
            if (program.readsALinesFile && !isDatabaseFileName(dropped.filename()))
                return takeLinesFile(program, parsed.options, dropped, reporter);
            const std::filesystem::path folder = dropped.parent_path();
            return folder.empty() || enterFolder(folder, reporter) ? std::nullopt : std::optional<int>(1);
        }
        reporter.usageError("unexpected argument '" + argumentText(dropped.native()) + "'");
        return 2;
    }
    return std::nullopt;
}

} // namespace

// LEAGUETOOLS_TEST_OWN_WINDOW=1 makes a run take its console for a window of
// its own, so that a test can run a program as Explorer starts it.
ConsoleWindow systemConsoleWindow()
{
    const char* testWindow = std::getenv("LEAGUETOOLS_TEST_OWN_WINDOW");
    const bool asIfOwn = testWindow && std::string_view(testWindow) == "1";
    return {asIfOwn || fileio::processesOfThisConsole() == 1, std::cin, std::cout};
}

std::vector<Argument> argumentsOf(int count, Argument::value_type** values)
{
    std::vector<Argument> arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(values[i]);
    return arguments;
}

int runProgram(const ProgramDescription& program, const std::vector<Argument>& arguments,
               const std::function<int(const Options&)>& steps, const ConsoleWindow& window)
{
    ParsedOptions parsed = parseOptions(arguments, program.program);
    bool stepsRan = false;
    const int status = runGuarded(programName(program.program), [&] {
        if (const auto answered = answerOptions(program, parsed))
            return *answered;
        stepsRan = true;
        return steps(parsed.options);
    });
    // How the run ends is decided here alone. A program that waits at its
    // end (the lines programs) waits for one character from the operator,
    // unless its options skip that (a preview, an undo, a table), however
    // its steps ended. Any other run that failed, or whose command line was
    // not understood, in a console window of its own (started from
    // Explorer) keeps the window open until the operator has read why;
    // every run from a terminal, a script or a pipe ends at once.
    if (stepsRan && program.waitsAtItsEnd && !parsed.options.skipsTheWait()) {
        window.input.get();
    } else if ((status == 1 || status == 2) && window.ownWindow) {
        window.output << "Press Enter to close this window." << std::endl;
        window.input.get();
    }
    return status;
}

} // namespace cli
