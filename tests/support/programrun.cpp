#include "programrun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace testsupport {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The command goes to cmd.exe in UTF-16, so that a folder name outside the
// ANSI code page arrives whole.
std::wstring quoted(const fs::path& path) { return L"\"" + fs::path(path).make_preferred().wstring() + L"\""; }
#else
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
#endif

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
                     const std::string& shellSetup, const std::string& launcher,
                     const std::vector<std::string>& arguments)
{
    // Arguments are UTF-8 text.
#ifdef _WIN32
    std::wstring argumentText;
    for (const std::string& argument : arguments)
        argumentText += L" " + quoted(fs::path(std::u8string(argument.begin(), argument.end())));
#else
    std::string argumentText;
    for (const std::string& argument : arguments)
        argumentText += " " + quoted(fs::path(argument));
#endif
    const fs::path inputFile = folder.root() / "stdin";
    const fs::path outFile = folder.root() / "stdout";
    const fs::path errFile = folder.root() / "stderr";
    writeFile(inputFile, input);
#ifdef _WIN32
    // cmd.exe runs the command; the setup and launcher of a POSIX shell have no
    // place here.
    if (!shellSetup.empty() || !launcher.empty())
        throw std::logic_error("runProgram: no shell setup or launcher on Windows");
    const std::wstring command = L"cd /d " + quoted(folder.data()) + L" && " + quoted(program) + argumentText +
                                 L" < " + quoted(inputFile) + L" > " + quoted(outFile) + L" 2> " + quoted(errFile);
    const int status = _wsystem(command.c_str());
    RunResult result;
    result.exitStatus = status;
#else
    std::string command = "cd " + quoted(folder.data()) + " && ";
    if (!shellSetup.empty())
        command += shellSetup + "; ";
    command += "exec " + launcher + " " + quoted(program) + argumentText + " < " + quoted(inputFile) + " > " + quoted(outFile) +
               " 2> " + quoted(errFile);
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
    result.out = readTextFile(outFile);
    result.err = readTextFile(errFile);
    return result;
}

std::string readTextFile(const fs::path& path)
{
    const std::string bytes = readFile(path);
#ifdef _WIN32
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            throw std::runtime_error(path.string() + ": a line end without its carriage return at byte " +
                                     std::to_string(i));
        text += bytes[i];
    }
    return text;
#else
    return bytes;
#endif
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void makeSpecialFile(const fs::path& path, SpecialFile kind)
{
    fs::remove_all(path);
    switch (kind) {
    case SpecialFile::folder:
        fs::create_directory(path);
        return;
#ifndef _WIN32
    case SpecialFile::fifo:
        if (::mkfifo(path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot make a FIFO at " + path.string());
        return;
    case SpecialFile::endlessDevice:
        fs::create_symlink("/dev/zero", path);
        return;
#endif
    default:
        throw std::logic_error("makeSpecialFile: no such file on this system");
    }
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace testsupport
