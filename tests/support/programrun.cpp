#include "programrun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#ifdef _WIN32
#include <system_error>
#include <windows.h>
#else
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

#ifdef _WIN32
std::string windowsReason(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

// A file the child gets as a standard handle. The handle is inheritable and
// the test keeps it, so the run's output is read back through it: there is
// no redirection by cmd.exe and no reopening of a file the child may still be
// letting go of (under Wine, a reopened output file was once not readable).
class ChildFile {
public:
    ChildFile(const fs::path& path, bool output)
    {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = CreateFileW(path.c_str(), output ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                              output ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + path.string() + ": " + windowsReason(GetLastError()));
    }
    ~ChildFile() { CloseHandle(handle_); }
    ChildFile(const ChildFile&) = delete;
    ChildFile& operator=(const ChildFile&) = delete;

    HANDLE handle() const { return handle_; }

    // Everything written to the file, as the bytes stand.
    std::string contents(const fs::path& path) const
    {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN))
            throw std::runtime_error("cannot read " + path.string() + ": " + windowsReason(GetLastError()));
        std::string bytes;
        char block[65536];
        DWORD got = 0;
        for (;;) {
            if (!ReadFile(handle_, block, sizeof block, &got, nullptr))
                throw std::runtime_error("cannot read " + path.string() + ": " + windowsReason(GetLastError()));
            if (got == 0)
                return bytes;
            bytes.append(block, got);
        }
    }

private:
    HANDLE handle_;
};

// CreateProcessW refused to start cmd.exe: nothing ran.
struct CouldNotStart : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Strips the one carriage return of each CR LF; a line feed alone is a fault
// of a text output.
std::string textOf(const std::string& bytes, const fs::path& path)
{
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
}

// Runs `commandLine` through cmd.exe in `folder`, as a batch file or a
// terminal would start it (the program then shares cmd's console), with the
// three files as its standard handles. The runs of one test process go one
// at a time: every inheritable handle open at a start goes to that child.
RunResult runUnderCmdOnce(const std::wstring& commandLine, const fs::path& folder, const fs::path& inputFile,
                          const fs::path& outFile, const fs::path& errFile)
{
    const ChildFile input(inputFile, false);
    const ChildFile output(outFile, true);
    const ChildFile errors(errFile, true);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle();
    startup.hStdOutput = output.handle();
    startup.hStdError = errors.handle();
    // /s: cmd drops the outer quotes and keeps the rest as it stands.
    std::wstring command = L"cmd.exe /d /s /c \"" + commandLine + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                        &started))
        throw CouldNotStart("cannot start cmd.exe: " + windowsReason(GetLastError()));
    CloseHandle(started.hThread);
    DWORD exitCode = 0;
    const bool ended = WaitForSingleObject(started.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(started.hProcess, &exitCode);
    const DWORD waitError = GetLastError();
    CloseHandle(started.hProcess);
    if (!ended)
        throw std::runtime_error("cannot wait for cmd.exe: " + windowsReason(waitError));
    RunResult result;
    result.exitStatus = static_cast<int>(exitCode);
    result.out = textOf(output.contents(outFile), outFile);
    result.err = textOf(errors.contents(errFile), errFile);
    return result;
}

// Runs the command once more when cmd.exe could not start it.
RunResult runUnderCmd(const std::wstring& commandLine, const fs::path& folder, const fs::path& inputFile,
                      const fs::path& outFile, const fs::path& errFile)
{
    for (int attempt = 1;; ++attempt) {
        // Under Wine, one start in some thousands failed: cmd.exe itself
        // (CreateProcessW's "Internal error"), or the program that was there
        // (cmd.exe's status 9009; the programs themselves end with 0, 1 or 2
        // only). Nothing ran then, so the run is started again.
        constexpr int couldNotStart = 9009;
        try {
            RunResult result = runUnderCmdOnce(commandLine, folder, inputFile, outFile, errFile);
            if (result.exitStatus != couldNotStart || attempt == 3)
                return result;
            std::fprintf(stderr, "cmd.exe could not start the program (status 9009: %s); starting it again\n",
                         result.err.c_str());
        } catch (const CouldNotStart& failure) {
            if (attempt == 3)
                throw;
            std::fprintf(stderr, "%s; starting it again\n", failure.what());
        }
    }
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
    RunResult result = runUnderCmd(quoted(program) + argumentText, folder.data(), inputFile, outFile, errFile);
#else
    std::string command = "cd " + quoted(folder.data()) + " && ";
    if (!shellSetup.empty())
        command += shellSetup + "; ";
    command += "exec " + launcher + " " + quoted(program) + argumentText + " < " + quoted(inputFile) + " > " +
               quoted(outFile) + " 2> " + quoted(errFile);
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readTextFile(outFile);
    result.err = readTextFile(errFile);
#endif
    return result;
}

#ifdef _WIN32
namespace {

// A path as a batch file holds it: cmd.exe reads the file in the console's
// code page, so only ASCII paths are taken.
std::string batchText(const std::wstring& text)
{
    std::string ascii;
    for (wchar_t c : text) {
        if (c <= 0 || c > 0x7E)
            throw std::logic_error("runPrograms: a path or argument outside ASCII");
        ascii += static_cast<char>(c);
    }
    return ascii;
}

} // namespace

std::vector<RunResult> runPrograms(const std::vector<PlannedRun>& runs)
{
    if (runs.empty())
        return {};
    const TempFolder batch;
    std::string script = "@echo off\r\n";
    for (const PlannedRun& run : runs) {
        if (!run.launcher.empty())
            throw std::logic_error("runPrograms: no launcher on Windows");
        const fs::path& root = run.folder->root();
        writeFile(root / "stdin", run.input);
        std::wstring arguments;
        for (const std::string& argument : run.arguments)
            arguments += L" " + quoted(fs::path(std::u8string(argument.begin(), argument.end())));
        // The status is written by a redirection placed first, so that a
        // status such as 1 is never read as the handle of a redirection.
        script += "cd /d " + batchText(quoted(run.folder->data())) + "\r\n" + batchText(quoted(run.program)) +
                  batchText(arguments) + " <" + batchText(quoted(root / "stdin")) + " >" +
                  batchText(quoted(root / "stdout")) + " 2>" + batchText(quoted(root / "stderr")) + "\r\n>" +
                  batchText(quoted(root / "status")) + " echo %ERRORLEVEL%\r\n";
    }
    const fs::path scriptFile = batch.root() / "runs.cmd";
    writeFile(scriptFile, script);
    writeFile(batch.root() / "stdin", "");
    // What each run ended with is in its status file; the batch's own status is that of its last line.
    runUnderCmd(quoted(scriptFile), batch.data(), batch.root() / "stdin", batch.root() / "stdout",
                batch.root() / "stderr");
    std::vector<RunResult> results;
    for (const PlannedRun& run : runs) {
        const fs::path& root = run.folder->root();
        RunResult result;
        if (fs::exists(root / "status"))
            result.exitStatus = std::stoi(readFile(root / "status"));
        // A run that cmd.exe could not start (status 9009, or no status at
        // all) is made again on its own, which retries such a start.
        constexpr int couldNotStart = 9009;
        if (result.exitStatus == -1 || result.exitStatus == couldNotStart) {
            results.push_back(runProgram(run.program, *run.folder, run.input, "", "", run.arguments));
            continue;
        }
        result.out = readTextFile(root / "stdout");
        result.err = readTextFile(root / "stderr");
        results.push_back(std::move(result));
    }
    return results;
}
#else
std::vector<RunResult> runPrograms(const std::vector<PlannedRun>& runs)
{
    std::vector<RunResult> results(runs.size());
    std::exception_ptr otherFailed;
    const auto runEvery = [&runs, &results](std::size_t first) {
        for (std::size_t i = first; i < runs.size(); i += 2)
            results[i] =
                runProgram(runs[i].program, *runs[i].folder, runs[i].input, "", runs[i].launcher, runs[i].arguments);
    };
    std::thread other([&] {
        try {
            runEvery(1);
        } catch (...) {
            otherFailed = std::current_exception();
        }
    });
    try {
        runEvery(0);
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (otherFailed)
        std::rethrow_exception(otherFailed);
    return results;
}
#endif

std::string readTextFile(const fs::path& path)
{
    const std::string bytes = readFile(path);
#ifdef _WIN32
    return textOf(bytes, path);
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
