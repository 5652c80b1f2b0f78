#pragma once

// The command line of the three programs. With no arguments each behaves as
// it always has; the options are added on top, in the conventions of
// command-line tools.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One argument as the system hands it over: UTF-8 bytes on Linux, UTF-16 on
// Windows, so that a folder name arrives whole whatever its characters.
using Argument = std::filesystem::path::string_type;

// The three programs, each with its own table of options.
enum class Program { gamesheet, lineexport, lineimport };
std::string_view programName(Program program);

// What a run does: the program's own work (the reports, the export, the
// import), or the one thing that an option chose in its place. Whether a mode
// takes a preview (-n) and -q is the mode table's to say.
enum class Mode { work, undo, restore, backups, table };

struct Options {
    bool help = false;
    bool version = false;
    Mode mode = Mode::work;
    std::optional<Argument> restore; // --restore N: a backup's number or file name
    bool dryRun = false;
    bool quiet = false;
    // -C FOLDER, --folder FOLDER, in order: each is entered from the one
    // before, as git does (-C a -C b is a/b).
    std::vector<std::filesystem::path> folders;
    // The one argument that is no option: a folder, or a file in a folder,
    // dropped onto the program, meaning "work in that folder".
    std::optional<std::filesystem::path> dropped;
    // For a program that reads a lines file (lineimport): a dropped file that
    // is none of the league's database files, to read in place of its own
    // (the path to open, and the name as it was given, for messages).
    std::optional<std::filesystem::path> linesFile;
    std::string linesFileName;

    // A preview, and every mode but the program's own work, are run from a
    // terminal, to be read there: the lines programs then do not wait for
    // Enter at their end.
    bool skipsTheWait() const { return dryRun || mode != Mode::work; }
};

// The options, or the one-line reason why the command line is no good.
struct ParsedOptions {
    Options options;
    std::string usageError; // empty when the command line is good
};

// Reads the options of the program's table, as getopt-style tools do:
// -h/--help, --version, -C/--folder FOLDER, and the program's own; short
// options combine (-nq), a value may follow its option (-C league, --folder
// league) or be attached (-Cleague, --folder=league); and one argument that
// is no option (after "--", which ends the options, any argument is none).
// One mode a run, and -n and -q only with a mode that takes them. Anything
// else is a usage error; another program's option is named as such
// ("--table is an option of lineexport").
ParsedOptions parseOptions(const std::vector<Argument>& arguments, Program program);

// The option lines of --help for the program, from the same table:
// "  -C, --folder FOLDER  work in that data folder ...".
std::string optionLines(Program program);

// An argument as UTF-8 text, for messages.
std::string argumentText(const Argument& argument);

} // namespace cli
