#pragma once

// Console texts that many end-to-end checks share.

#include "fileio/filestream.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

inline const std::string gamesheetLoadLines = "GAME.SAV opened successfully\n"
                                              "KEY.DB opened successfully\n"
                                              "TEAMS.DB opened successfully\n"
                                              "GSUMMARY.DB opened successfully\n";
inline const std::string gamesheetPrompts = "Enter gameid: Enter round: ";
inline const std::string summaryLoadLines = "GSUMMARY.DB opened successfully\n"
                                            "KEY.DB opened successfully\n"
                                            "TEAMS.DB opened successfully\n";
// The console of a run of gamesheet on complete, well-formed files whose event
// log prints no message.
inline const std::string gamesheetConsole = gamesheetLoadLines + gamesheetPrompts + summaryLoadLines;

// The two status lines of lineexport and lineimport.
inline const std::string linesReadLine = "TEAMS.DB opened successfully for reading\n";
inline const std::string linesWriteLine = "TEAMS.DB opened successfully for writing\n";

// The first line of lineimport's previews.
inline const std::string importPreviewLine = "Preview of the import (-n): nothing is written.\n";
inline const std::string undoPreviewLine = "Preview of the undo (--undo -n): nothing is written.\n";

// Whether `name` is a backup's name: TEAMS-NNNN-YYYYMMDD-HHMMSS.DB (the
// number 4 digits or more), or the older TEAMS-YYYYMMDD-HHMMSS.DB with "-N"
// before ".DB" or not. The number of a numbered one in `number`.
inline bool isBackupFileName(const std::string& name, long long* number = nullptr)
{
    if (name.size() < 9 || name.rfind("TEAMS-", 0) != 0 || name.substr(name.size() - 3) != ".DB")
        return false;
    std::vector<std::string> groups{""};
    for (char c : name.substr(6, name.size() - 9)) {
        if (c == '-')
            groups.emplace_back();
        else if (c >= '0' && c <= '9')
            groups.back() += c;
        else
            return false;
    }
    for (const std::string& group : groups)
        if (group.empty())
            return false;
    const bool numbered = groups.size() == 3 && groups[0].size() >= 4 && groups[1].size() == 8 && groups[2].size() == 6;
    if (numbered && number)
        *number = std::stoll(groups[0]);
    return numbered || (groups.size() >= 2 && groups.size() <= 3 && groups[0].size() == 8 && groups[1].size() == 6);
}

// A path as the programs show it in their messages: with the system's
// separator ("backups\\TEAMS-..." on Windows).
inline std::string shown(const std::string& path) { return fileio::shownPath(std::filesystem::path(path)); }

// A program's text with every backup name in it as "backups/TEAMS-*.DB",
// whatever the system's separator: the names carry the time of the run.
inline std::string withBackupNamesMasked(std::string text)
{
    const std::string start = shown("backups/TEAMS-");
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        const std::size_t end = text.find(".DB", at);
        if (end != std::string::npos && isBackupFileName(text.substr(at + 8, end + 3 - at - 8)))
            text.replace(at, end + 3 - at, "backups/TEAMS-*.DB");
    }
    return text;
}

// The system's own words for an error, as the programs end their lines with
// them: taken from the same function here, never copied.
inline std::string reason(std::errc error) { return fileio::reasonText(std::make_error_code(error)); }

// The reason a program gives for a file that it cannot open because nothing
// stands at its name: on Windows, the system's own text for its error code.
inline std::string notFoundReason()
{
#ifdef _WIN32
    constexpr int fileNotFound = 2; // ERROR_FILE_NOT_FOUND
    return fileio::reasonText(std::error_code(fileNotFound, std::system_category()));
#else
    return reason(std::errc::no_such_file_or_directory);
#endif
}

// The reason a program gives for an input that the user may not read: on
// Windows, the system's own text for its error code.
inline std::string deniedReason()
{
#ifdef _WIN32
    constexpr int accessDenied = 5; // ERROR_ACCESS_DENIED
    return fileio::reasonText(std::error_code(accessDenied, std::system_category()));
#else
    return reason(std::errc::permission_denied);
#endif
}

// The line a program adds, once a run, when a file it needs is not in the
// data folder: "PROGRAM: FILE: not found in the data folder FOLDER: REASON;
// run the program in ...". In a table of cases the folder stands as
// "{folder}" until `inFolder` puts the run's own in.
inline std::string notInDataFolder(const std::string& program, const std::string& file)
{
    return program + ": " + file + ": not found in the data folder {folder}: " + notFoundReason() +
           "; run the program in the game's data folder, the one that holds TEAMS.DB, or " +
#ifdef _WIN32
           "drop that folder on the program, or " +
#endif
           "give it with -C FOLDER\n";
}
// The one file missing in a folder that holds the league's others.
inline std::string missingInDataFolder(const std::string& program, const std::string& file)
{
    return program + ": " + file +
           ": not found in the data folder {folder}, which holds the league's other files: " + notFoundReason() + "\n";
}
// Another file missing in a folder that holds none of the league's.
inline std::string notFoundEither(const std::string& program, const std::string& file)
{
    return program + ": " + file + ": not found in the data folder either: " + notFoundReason() + "\n";
}
inline std::string inFolder(std::string text, const std::filesystem::path& folder)
{
    const auto shown = std::filesystem::canonical(folder).u8string();
    for (std::size_t at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}", at))
        text.replace(at, 8, std::string(shown.begin(), shown.end()));
    return text;
}

// Creating a file where a folder stands: Linux says EISDIR, Windows EACCES.
inline std::string folderInTheWay()
{
#ifdef _WIN32
    return reason(std::errc::permission_denied);
#else
    return reason(std::errc::is_a_directory);
#endif
}

} // namespace testsupport
