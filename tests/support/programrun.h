#pragma once

// Runs a built program in a folder of its own, with standard input supplied,
// and captures everything it prints.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder for one test: `data()` is the game's data folder the program
// runs in; what the run reads and prints is kept beside it, never inside.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path data() const { return root_ / "data"; }

    // The names of the files in the data folder, sorted.
    std::vector<std::string> dataFiles() const;

private:
    std::filesystem::path root_;
};

// What a run printed on standard output and standard error; both are text
// streams, given as `readTextFile` gives a text file.
struct RunResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs `program` in `folder.data()` with `input` on standard input. `shellSetup`
// runs in the same shell first (for instance "ulimit -f 20"); `launcher` is a
// command that starts the program (for instance one that drops privileges).
RunResult runProgram(const std::filesystem::path& program, const TempFolder& folder, const std::string& input,
                     const std::string& shellSetup = "", const std::string& launcher = "",
                     const std::vector<std::string>& arguments = {});

// The same with arguments and nothing else set up.
inline RunResult runWithArguments(const std::filesystem::path& program, const TempFolder& folder,
                                  const std::string& input, const std::vector<std::string>& arguments)
{
    return runProgram(program, folder, input, /* shellSetup */ "", /* launcher */ "", arguments);
}

// One run of many that `runPrograms` makes: `program` in `folder->data()`
// with `input` on standard input; `launcher` as for runProgram (POSIX only).
struct PlannedRun {
    std::filesystem::path program;
    const TempFolder* folder = nullptr;
    std::string input;
    std::vector<std::string> arguments;
    std::string launcher;
};

// Makes every planned run and gives what each printed, in the order planned.
// The runs must not depend on one another. On Windows all of them go through
// one start of cmd.exe (a batch file of the runs, in ASCII paths only), so
// that a sweep of many runs under Wine starts one process a run, not two; on
// POSIX two run at a time.
std::vector<RunResult> runPrograms(const std::vector<PlannedRun>& runs);

std::string readFile(const std::filesystem::path& path);
// A text output of the programs. On Windows every line end must be CR LF (a
// line feed alone fails the read), and each is given as "\n", as on Linux.
std::string readTextFile(const std::filesystem::path& path);

// On Windows, tests of what only a POSIX system can show (a full device, a
// file size limit, another user) are skipped.
#ifdef _WIN32
#define SKIP_ON_WINDOWS(why) GTEST_SKIP() << why
#else
#define SKIP_ON_WINDOWS(why) (void)0
#endif
void writeFile(const std::filesystem::path& path, const std::string& content);

// A launcher that bounds a run in time, so that a program that would wait on
// a file ends with status 124 instead of holding the tests.
#ifdef _WIN32
inline const std::string runTimeLimit;
#else
inline const std::string runTimeLimit = "timeout 20";
#endif

// What can stand in place of an input file that is no regular file.
enum class SpecialFile { folder, fifo, endlessDevice };
// Removes `path` and puts such a thing there (a FIFO and a link to /dev/zero
// only where POSIX has them).
void makeSpecialFile(const std::filesystem::path& path, SpecialFile kind);

} // namespace testsupport
