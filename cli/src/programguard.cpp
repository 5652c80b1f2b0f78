#include "cli/programguard.h"

#include "fileio/filestream.h"
#include "fileio/replacement.h"
#include "fileio/textoutput.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

int runGuarded(std::string_view program, const std::function<int()>& steps)
{
    fileio::ignoreWriteSignals();
    // The console goes through a buffer that keeps the first failed write's reason.
    fileio::OutputFileBuffer console(stdout);
    std::streambuf* const previous = std::cout.rdbuf(&console);
    int status = 1;
    try {
        status = steps();
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": not enough memory to go on; the run was stopped\n";
    } catch (const std::exception& error) {
        std::cerr << program << ": the run was stopped by an unexpected error: " << error.what() << '\n';
    } catch (...) {
        std::cerr << program << ": the run was stopped by an unexpected error\n";
    }
    console.pubsync();
    std::cout.rdbuf(previous);
    if (console.writeError() != 0) {
        std::cerr << program << ": standard output: the console could not be written: "
                  << fileio::systemReason(console.writeError()) << '\n';
        status = 1;
    }
    return status;
}

namespace {

unsigned processesOfThisConsole()
{
#ifdef _WIN32
    DWORD processes[2];
    return static_cast<unsigned>(GetConsoleProcessList(processes, 2));
#else
    return 0; // a terminal's window is the terminal's own
#endif
}

// The options that end the run before its steps; the exit status then.
std::optional<int> answerOptions(const ProgramDescription& program, const ParsedOptions& parsed)
{
    if (!parsed.usageError.empty()) {
        std::cerr << program.name << ": " << parsed.usageError << "; see '" << program.name << " --help'\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << program.usage << std::flush;
        return 0;
    }
    if (parsed.options.version) {
        std::cout << program.name << ' ' << LEAGUE_VERSION << std::endl;
        return 0;
    }
    if (parsed.options.folder) {
        std::error_code error;
        std::filesystem::current_path(*parsed.options.folder, error);
        if (error) {
            std::cerr << program.name << ": " << argumentText(parsed.options.folder->native())
                      << ": the data folder cannot be entered: " << error.default_error_condition().message() << '\n';
            return 1;
        }
    }
    return std::nullopt;
}

} // namespace

bool keepsWindowOpen(int exitStatus, unsigned consoleProcesses, bool waitedAlready)
{
    return exitStatus == 1 && consoleProcesses == 1 && !waitedAlready;
}

std::vector<Argument> argumentsOf(int count, Argument::value_type** values)
{
    std::vector<Argument> arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(values[i]);
    return arguments;
}

int runProgram(const ProgramDescription& program, const std::vector<Argument>& arguments,
               const std::function<int(const Options&)>& steps)
{
    const ParsedOptions parsed = parseOptions(arguments, program.offers);
    bool stepsRan = false;
    const int status = runGuarded(program.name, [&] {
        if (const auto answered = answerOptions(program, parsed))
            return *answered;
        stepsRan = true;
        return steps(parsed.options);
    });
    const bool waited = stepsRan && program.waitsAtItsEnd && !parsed.options.skipsTheWait();
    if (keepsWindowOpen(status, processesOfThisConsole(), waited)) {
        std::cout << "Press Enter to close this window." << std::endl;
        std::cin.get();
    }
    return status;
}

} // namespace cli
