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

struct RunResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs `program` in `folder.data()` with `input` on standard input. `shellSetup`
// runs in the same shell first (for instance "ulimit -f 20"); `launcher` is a
// command that starts the program (for instance one that drops privileges).
RunResult runProgram(const std::filesystem::path& program, const TempFolder& folder, const std::string& input,
                     const std::string& shellSetup = "", const std::string& launcher = "");

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

} // namespace testsupport
