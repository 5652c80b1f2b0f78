#pragma once

// The command line of the three programs. With no arguments each behaves as
// it always has; the options are added on top, in the conventions of
// command-line tools.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// One argument as the system hands it over: UTF-8 bytes on Linux, UTF-16 on
// Windows, so that a folder name arrives whole whatever its characters.
using Argument = std::filesystem::path::string_type;

struct Options {
    bool help = false;
    bool version = false;
    bool dryRun = false;
    bool undo = false;
    bool listBackups = false; // --backups
    std::optional<Argument> restore; // --restore N: a backup's number or file name
    bool quiet = false;
    bool table = false;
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

    // A preview, an undo and a table are run from a terminal, to be read
    // there: the lines programs then do not wait for Enter at their end.
    bool skipsTheWait() const { return dryRun || undo || listBackups || restore || table; }
};

// The options, or the one-line reason why the command line is no good.
struct ParsedOptions {
    Options options;
    std::string usageError; // empty when the command line is good
};

// The options that a program offers beyond those that all three have.
struct OfferedOptions {
    bool dryRun = false; // -n, --dry-run
    bool undo = false; // --undo, and with it --backups and --restore N
    bool quiet = false; // -q, --quiet
    bool table = false; // --table
};

// Reads the options of one table, as getopt-style tools do: -h/--help,
// --version, -C/--folder FOLDER, and those that the program offers; short
// options combine (-nq), a value may follow its option (-C league, --folder
// league) or be attached (-Cleague, --folder=league); and one argument that
// is no option (after "--", which ends the options, any argument is none).
// Anything else is a usage error; another program's option is named as such
// ("--table is an option of lineexport").
ParsedOptions parseOptions(const std::vector<Argument>& arguments, OfferedOptions offered);

// The option lines of --help for a program that offers `offered`, from the
// same table: "  -C, --folder FOLDER  work in that data folder ...".
std::string optionLines(const OfferedOptions& offered);

// An argument as UTF-8 text, for messages.
std::string argumentText(const Argument& argument);

} // namespace cli
