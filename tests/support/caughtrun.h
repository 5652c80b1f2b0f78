#pragma once

// A run of a built program caught at one of its named steps, so that a test
// can do there what another program or the operator might (change a file,
// send a signal) and then let the run go on. POSIX only: the program stops
// itself there (SIGSTOP) when LEAGUETOOLS_TEST_STOP_AT names the step.

#ifndef _WIN32

#include "programrun.h"

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace testsupport {

class CaughtRun {
public:
    // Starts `program` in `folder.data()` with `input` on standard input (and
    // `argument`, where one is given), and waits until it stops at `step` or
    // ends before it gets there.
    CaughtRun(const std::filesystem::path& program, const TempFolder& folder, const std::string& step,
              const std::string& input = "\n", const std::string& argument = "");
    ~CaughtRun();
    CaughtRun(const CaughtRun&) = delete;
    CaughtRun& operator=(const CaughtRun&) = delete;

    // True while the program stands stopped at the step.
    bool caught() const { return stopped_; }
    void sendSignal(int signal) const;
    // Lets the run go on to its end; what it printed, and its exit status
    // (128 + the signal for a run a signal ended).
    RunResult finish();

private:
    const TempFolder& folder_;
    pid_t child_ = -1;
    bool stopped_ = false;
    int status_ = 0;
};

// The exit status of a run that the signal ended.
inline int endedBy(int signal) { return 128 + signal; }

} // namespace testsupport

#endif
