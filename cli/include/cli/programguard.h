#pragma once

#include "cli/options.h"

#include <functional>
#include <string_view>
#include <vector>

namespace cli {

// Runs a program's steps inside the last guards, so that every run ends with
// a clear word: the write signals are ignored, anything that still escapes the
// steps is reported as one line with exit status 1 (never an abort), and
// standard output is checked at the end as coreutils' close_stdout does: a
// console write that failed (a full disk, a closed pipe) gives one line and
// exit status 1. Returns the exit status.
int runGuarded(std::string_view program, const std::function<int()>& steps);

// What a program tells about itself.
struct ProgramDescription {
    std::string_view name;
    std::string_view usage;      // the text of --help
    OfferedOptions offers;       // beyond those of all three
    bool waitsAtItsEnd = false;  // for the operator, but where the options skip the wait
};

// The whole run of a program from its command line, inside the guards: the
// options first (--help and --version answered on standard output with exit
// status 0; a usage error told in one line pointing at --help, exit status 2;
// -C FOLDER entered, or one line and exit status 1), then `steps`. A run that
// failed in a console window of its own waits for Enter before it ends.
int runProgram(const ProgramDescription& program, const std::vector<Argument>& arguments,
               const std::function<int(const Options&)>& steps);

// True when a run that ended with `exitStatus` keeps its console window open
// for the operator to read why: it failed (status 1), the window belongs to
// it alone (`consoleProcesses` is 1: started from Explorer, not from a
// terminal, a script or a pipe) and it has not waited for the operator already.
bool keepsWindowOpen(int exitStatus, unsigned consoleProcesses, bool waitedAlready);

// The arguments that main receives, less the program's own name.
std::vector<Argument> argumentsOf(int count, Argument::value_type** values);

} // namespace cli

// The programs' entry point: on Windows the command line arrives in UTF-16
// (wmain), so that a folder name outside the ANSI code page arrives whole.
#ifdef _WIN32
#define LEAGUE_PROGRAM_MAIN int wmain(int argumentCount, wchar_t** argumentValues)
#else
#define LEAGUE_PROGRAM_MAIN int main(int argumentCount, char** argumentValues)
#endif
