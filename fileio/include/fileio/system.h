#pragma once

// What the programs need of the system beside their file handling, behind
// one header as the file handling is: the bodies are in posix.cpp and
// windows.cpp alone.

#include <cstddef>
#include <ctime>

namespace fileio {

// How many processes share this program's console: 1 for a console window of
// its own (started from Explorer); 0 where the system keeps no such count (a
// terminal's window is the terminal's own).
unsigned processesOfThisConsole();

// The local calendar time of `when`.
std::tm localTime(std::time_t when);

} // namespace fileio

// The system a build is for: Windows, where most operators start the
// programs from Explorer, or a POSIX one. The programs' entry point: on
// Windows the command line arrives in UTF-16 (wmain), so that a folder name
// outside the ANSI code page arrives whole.
#ifdef _WIN32
namespace fileio {
inline constexpr bool onWindows = true;
}
#define LEAGUE_PROGRAM_MAIN int wmain(int argumentCount, wchar_t** argumentValues)
#else
namespace fileio {
inline constexpr bool onWindows = false;
}
#define LEAGUE_PROGRAM_MAIN int main(int argumentCount, char** argumentValues)
#endif
