#pragma once

#include "cli/options.h"
#include "fileio/system.h" // LEAGUE_PROGRAM_MAIN

#include <functional>
#include <istream>
#include <ostream>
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

// The programs' version, as --version shows it after the program's name.
std::string_view programsVersion();

// What a program tells about itself.
struct ProgramDescription {
    Program program; // its name and its table of options
    std::string_view usage; // the text of --help before its option lines
    std::string_view usageEnd; // and after them
    bool waitsAtItsEnd = false; // for the operator, but where the options skip the wait
    // A text file dropped on it is the lines file it reads, its folder the
    // data folder (unless -C gives one); a database file stands for its folder.
    bool readsALinesFile = false;
};

// The console a program runs in, as far as its window is concerned: whether
// the window belongs to this run alone (started by double-clicking, not from
// a terminal, a script or a pipe), and where the operator's Enter is read.
struct ConsoleWindow {
    bool ownWindow = false;
    std::istream& input;
    std::ostream& output;
};
ConsoleWindow systemConsoleWindow();

// The whole run of a program from its command line, inside the guards: the
// options first (--help and --version answered on standard output with exit
// status 0; a usage error told in one line pointing at --help, exit status 2;
// each -C FOLDER, then a dropped folder or file's folder, entered, or one line
// and exit status 1; a lines file dropped on a program that reads one is
// taken as its lines file), then `steps`. A run that ends with status 1 or 2 in a
// console window of its own waits for Enter before it ends, unless it waited
// for the operator already.
int runProgram(const ProgramDescription& program, const std::vector<Argument>& arguments,
               const std::function<int(const Options&)>& steps, const ConsoleWindow& window = systemConsoleWindow());

// The arguments that main receives, less the program's own name.
std::vector<Argument> argumentsOf(int count, Argument::value_type** values);

} // namespace cli
