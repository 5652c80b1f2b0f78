#pragma once

// Console texts that many end-to-end checks share.

#include <filesystem>
#include <regex>
#include <string>
#include <system_error>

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

// A program's text with every backup name in it as "backups/TEAMS-*.DB":
// the names carry the time of the run.
inline std::string withBackupNamesMasked(const std::string& text)
{
    static const std::regex backupName(R"(backups/TEAMS-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.DB)");
    return std::regex_replace(text, backupName, "backups/TEAMS-*.DB");
}

// The system's own words for an error, as the programs end their lines with
// them: taken from the system here, never copied.
inline std::string reason(std::errc error) { return std::make_error_code(error).message(); }

// The line a program adds, once a run, when a file it needs is not in the
// data folder: "PROGRAM: FILE: not found in the data folder FOLDER: REASON;
// run the program in ...". In a table of cases the folder stands as
// "{folder}" until `inFolder` puts the run's own in.
inline std::string notInDataFolder(const std::string& program, const std::string& file)
{
    return program + ": " + file + ": not found in the data folder {folder}: " +
           reason(std::errc::no_such_file_or_directory) +
           "; run the program in the game's data folder, the one that holds TEAMS.DB, or give it with -C FOLDER\n";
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
