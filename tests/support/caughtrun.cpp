/*
 * Runs a built program in a child process, with standard input, output and error redirected to
 * files in the temporary folder's root and LEAGUETOOLS_TEST_STOP_AT set to the step, then waits
 * until the child either stops or ends. While it stands stopped, a test may change files or call
 * sendSignal. finish resumes it, reaps it and reads both output files. The destructor kills and
 * reaps a child still stopped, so none is left behind.
 */
#ifndef _WIN32

#include "caughtrun.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

CaughtRun::CaughtRun(const std::filesystem::path& program, const TempFolder& folder, const std::string& step,
                     const std::string& input, const std::string& argument)
    : folder_(folder)
{
    // The input file is written before the fork, so it exists when the child opens it.
    writeFile(folder.root() / "stdin", input);
    const std::string in = (folder.root() / "stdin").string();
    const std::string out = (folder.root() / "stdout").string();
    const std::string err = (folder.root() / "stderr").string();
    const std::string data = folder.data().string();
    child_ = ::fork();
    if (child_ < 0)
        throw std::runtime_error("cannot start " + program.string());
    // In the child, a failed open, chdir, dup2, setenv or execl falls through to _exit(127), which
    // finish then reports as exit status 127.
    if (child_ == 0) {
        const int input = ::open(in.c_str(), O_RDONLY);
        const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A signal that dumps core ends the run without leaving a core file in the data folder.
        const struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (::chdir(data.c_str()) == 0 && input >= 0 && output >= 0 && errors >= 0 && ::dup2(input, 0) == 0 &&
            ::dup2(output, 1) == 1 && ::dup2(errors, 2) == 2 &&
            ::setenv("LEAGUETOOLS_TEST_STOP_AT", step.c_str(), 1) == 0)
            ::execl(program.c_str(), program.filename().c_str(),
                    argument.empty() ? static_cast<char*>(nullptr) : argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // WUNTRACED makes waitpid return on a stop as well as on an end; a child that ends before
    // reaching the step leaves stopped_ false and its end in status_.
    if (::waitpid(child_, &status_, WUNTRACED) != child_)
        throw std::runtime_error("cannot wait for " + program.string());
    stopped_ = WIFSTOPPED(status_);
}

CaughtRun::~CaughtRun()
{
    // Only a stopped child is killed here; one that ended was already reaped by the constructor or
    // by finish.
    if (child_ > 0 && stopped_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status_, 0);
    }
}

void CaughtRun::sendSignal(int signal) const { ::kill(child_, signal); }

RunResult CaughtRun::finish()
{
    if (stopped_) {
        ::kill(child_, SIGCONT);
        if (::waitpid(child_, &status_, 0) != child_)
            throw std::runtime_error("cannot wait for the caught run");
        stopped_ = false;
    }
    RunResult result;
    // A run ended by a signal gets 128 plus the signal, e.g. SIGKILL (9) gives 137.
    result.exitStatus = WIFEXITED(status_) ? WEXITSTATUS(status_) : endedBy(WTERMSIG(status_));
    result.out = readFile(folder_.root() / "stdout");
    result.err = readFile(folder_.root() / "stderr");
    return result;
}

} // namespace testsupport

#endif
