#include "programrun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& path)
{
    std::string text = "'";
    for (char c : path.string()) {
        if (c == '\'')
            text += "'\\''";
        else
            text += c;
    }
    return text + "'";
}

} // namespace

TempFolder::TempFolder()
{
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("leaguetest-" + std::to_string(seed()));
        if (fs::create_directory(candidate)) {
            root_ = candidate;
            fs::create_directory(data());
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::permissions(data(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

std::vector<std::string> TempFolder::dataFiles() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RunResult runProgram(const fs::path& program, const TempFolder& folder, const std::string& input,
                     const std::string& shellSetup, const std::string& launcher)
{
    const fs::path inputFile = folder.root() / "stdin";
    const fs::path outFile = folder.root() / "stdout";
    const fs::path errFile = folder.root() / "stderr";
    writeFile(inputFile, input);
    std::string command = "cd " + quoted(folder.data()) + " && ";
    if (!shellSetup.empty())
        command += shellSetup + "; ";
    command += "exec " + launcher + " " + quoted(program) + " < " + quoted(inputFile) + " > " + quoted(outFile) + " 2> " +
               quoted(errFile);
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace testsupport
