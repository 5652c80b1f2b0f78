// Each system call of a main run of each program, made to fail once, and
// separately the program killed at it (strace's fault injection). After every
// such run the data folder must hold the old or the new content of each file
// the program writes, whole; nothing else may change; a failure must say why
// and never pass for success; and the same command run again must end as a
// clean run does.

#include "expected.h"
#include "lines/linesformat.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

#if defined(LEAGUE_FAULT_INJECTION_TEST) && !defined(_WIN32)

// A main run of one program, from the folder `prepare` leaves.
struct Scenario {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    std::function<void(const fs::path& data)> prepare;
};

// A data folder as it stands: every file by its path under the folder, with
// its bytes.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const fs::path& data)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), data).generic_string()] = readFile(entry.path());
    return files;
}

// The files' modification times, which the lines programs compare.
using Times = std::map<std::string, fs::file_time_type>;

Times timesOf(const fs::path& data)
{
    Times times;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file())
            times[fs::relative(entry.path(), data).generic_string()] = entry.last_write_time();
    return times;
}

void restore(const Snapshot& files, const Times& times, const fs::path& data)
{
    fs::remove_all(data);
    fs::create_directories(data);
    for (const auto& [name, content] : files) {
        fs::create_directories((data / name).parent_path());
        writeFile(data / name, content);
        fs::last_write_time(data / name, times.at(name));
    }
}

bool isBackup(const std::string& name) { return name.rfind("backups/", 0) == 0 && isBackupFileName(name.substr(8)); }
bool isTemporary(const std::string& name) { return name.find(".tmp-") != std::string::npos; }
// The copy of an edited exportlines.txt that an export keeps before it replaces it.
bool isKeptExport(const std::string& name)
{
    return !isTemporary(name) && name.rfind("backups/exportlines-", 0) == 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".txt") == 0;
}

// A snapshot with the names of the backups (and of kept exports) set aside:
// their contents, sorted.
struct Normalised {
    Snapshot files;
    std::vector<std::string> backups;
    bool operator==(const Normalised&) const = default;
};

Normalised normalised(const Snapshot& snapshot)
{
    Normalised result;
    for (const auto& [name, content] : snapshot) {
        if (isBackup(name) || isKeptExport(name))
            result.backups.push_back(content);
        else
            result.files[name] = content;
    }
    std::sort(result.backups.begin(), result.backups.end());
    return result;
}

// The files a run may write; every other file of the folder is the operator's.
const std::set<std::string> outputs{"TEAMS.DB", "gamestats.txt", "gamesummarystats.txt", "exportlines.txt"};

// The error number an injected failure of `call` gives: one the call can give.
std::string errorFor(const std::string& call)
{
    static const std::map<std::string, std::string> errors{
        {"write", "ENOSPC"},     {"pwrite64", "ENOSPC"},     {"writev", "ENOSPC"},        {"fallocate", "ENOSPC"},
        {"ftruncate", "ENOSPC"}, {"openat", "EACCES"},       {"open", "EACCES"},          {"creat", "EACCES"},
        {"fchown", "EPERM"},     {"fchmod", "EPERM"},        {"fchownat", "EPERM"},       {"fchmodat", "EPERM"},
        {"chown", "EPERM"},      {"chmod", "EPERM"},         {"mmap", "ENOMEM"},          {"brk", "ENOMEM"},
        {"mremap", "ENOMEM"},    {"rt_sigaction", "EINVAL"}, {"rt_sigprocmask", "EINVAL"}};
    const auto found = errors.find(call);
    return found == errors.end() ? "EIO" : found->second;
}

// Calls that have no error number to fail with: those that do not return,
// and brk, which fails by returning the old break (an error number injected
// there reads to the C library as a break moved far up, so its memory
// manager goes on into memory that is not there; running out of memory is
// the failing mmap's).
bool hasNoErrorToInject(const std::string& call)
{
    return call == "exit_group" || call == "exit" || call == "rt_sigreturn" || call == "brk";
}

struct Point {
    std::string call;
    int occurrence; // the how-manieth call of that name in the run, from 1
    bool kill; // killed there, or the call failing
};

// What sets `found` apart from `expected`, in short.
std::string differences(const Normalised& found, const Normalised& expected)
{
    std::string text;
    for (const auto& [name, content] : found.files)
        if (!expected.files.count(name) || expected.files.at(name) != content)
            text += name + (expected.files.count(name) ? " differs, " : " is extra, ");
    for (const auto& [name, content] : expected.files)
        if (!found.files.count(name))
            text += name + " is missing, ";
    if (found.backups != expected.backups)
        text += std::to_string(found.backups.size()) + " backups where " + std::to_string(expected.backups.size()) +
                " were expected, ";
    return text.empty() ? "the same" : text.substr(0, text.size() - 2);
}

class FaultInjection {
public:
    explicit FaultInjection(const Scenario& scenario) : scenario_(scenario)
    {
        TempFolder folder;
        scenario_.prepare(folder.data());
        before_ = snapshotOf(folder.data());
        beforeTimes_ = timesOf(folder.data());
        const RunResult first = run(folder, "");
        if (first.exitStatus != 0)
            throw std::runtime_error(scenario_.name + ": the clean run ended with status " +
                                     std::to_string(first.exitStatus) + ": " + first.err);
        clean_ = normalised(snapshotOf(folder.data()));
        const RunResult second = run(folder, "");
        cleanTwice_ = normalised(snapshotOf(folder.data()));
        if (second.exitStatus != 0)
            throw std::runtime_error(scenario_.name + ": the second clean run ended with status " +
                                     std::to_string(second.exitStatus));
        earlierTeams_.insert(before_.at("TEAMS.DB"));
        for (const auto& [name, content] : before_)
            if (isBackup(name))
                earlierTeams_.insert(content);
    }

    // Every call the run makes from its first own step on: the C library's
    // start-up ends where the program's guard ignores SIGXFSZ, its first
    // call.
    std::vector<Point> points() const
    {
        TempFolder folder;
        restore(before_, beforeTimes_, folder.data());
        const fs::path trace = folder.root() / "trace";
        run(folder, "strace -qq -o '" + trace.string() + "'");
        std::istringstream lines(readFile(trace));
        std::map<std::string, int> count;
        std::map<std::string, int> inStartUp;
        bool started = false;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t open = line.find('(');
            if (open == std::string::npos || line.rfind("---", 0) == 0 || line.rfind("+++", 0) == 0)
                continue;
            const std::string call = line.substr(0, open);
            if (!started && line.rfind("rt_sigaction(SIGXFSZ", 0) == 0)
                started = true;
            ++count[call];
            if (!started)
                ++inStartUp[call];
        }
        if (!started)
            throw std::runtime_error(scenario_.name + ": the program's first step was not found in its trace");
        std::vector<Point> points;
        for (const auto& [call, total] : count)
            for (int occurrence = inStartUp[call] + 1; occurrence <= total; ++occurrence)
                for (bool kill : {false, true})
                    if (kill || !hasNoErrorToInject(call))
                        points.push_back({call, occurrence, kill});
        return points;
    }

    // Runs the scenario with the fault of `point` and then again without:
    // the checks that failed, on one line; nothing when all held.
    std::string check(const Point& point) const
    {
        TempFolder folder;
        restore(before_, beforeTimes_, folder.data());
        const std::string fault = point.kill ? "signal=SIGKILL" : "error=" + errorFor(point.call);
        const RunResult faulted =
            run(folder, "strace -qq -o /dev/null -e trace=" + point.call + " -e inject=" + point.call + ":" + fault +
                            ":when=" + std::to_string(point.occurrence));
        const Snapshot after = snapshotOf(folder.data());
        std::vector<std::string> failures;
        const auto fail = [&](const std::string& what) { failures.push_back(what); };
        const Normalised left = normalised(after);
        const bool injectedFlushFailure = !point.kill && (point.call == "fsync" || point.call == "fdatasync");

        if (faulted.exitStatus == 0 && !(left == clean_))
            fail("status 0, but the folder is not the clean run's");
        if (faulted.exitStatus == 0 && injectedFlushFailure)
            fail("a failed flush to disk ended with status 0");
        if (!point.kill && faulted.exitStatus != 0 && faulted.exitStatus != 1)
            fail("a failed call ended with status " + std::to_string(faulted.exitStatus) + ": " + faulted.err);
        if (!point.kill && faulted.exitStatus != 0 && faulted.err.empty())
            fail("status " + std::to_string(faulted.exitStatus) + " with nothing on standard error");
        for (const std::string& output : outputs) {
            const auto now = after.find(output);
            const auto old = before_.find(output);
            const auto made = clean_.files.find(output);
            const bool wasOld =
                now == after.end() ? old == before_.end() : old != before_.end() && now->second == old->second;
            const bool isNew = now != after.end() && made != clean_.files.end() && now->second == made->second;
            if (!wasOld && !isNew)
                fail(output + " is neither its old nor its new content");
        }
        const std::string& oldTeams = before_.at("TEAMS.DB");
        const auto teams = after.find("TEAMS.DB");
        const bool teamsChanged = teams != after.end() && teams->second != oldTeams;
        bool oldTeamsKept = false;
        for (const auto& [name, content] : after) {
            if (isBackup(name) && content == oldTeams)
                oldTeamsKept = true;
            if (isBackup(name) && !earlierTeams_.count(content))
                fail(name + " is no whole earlier TEAMS.DB");
            if (isKeptExport(name) && (!before_.count("exportlines.txt") || content != before_.at("exportlines.txt")))
                fail(name + " is not the edited exportlines.txt whole");
            if (!point.kill && isTemporary(name))
                fail(name + " was left after a handled failure");
            if (!outputs.count(name) && !isBackup(name) && !isKeptExport(name) && !isTemporary(name)) {
                const auto old = before_.find(name);
                if (old == before_.end() || old->second != content)
                    fail(name + " is not the operator's file as it was");
            }
        }
        if (teamsChanged && !oldTeamsKept && scenario_.program == LINEIMPORT_PROGRAM)
            fail("TEAMS.DB is new, and no backup holds the old one");
        for (const auto& [name, content] : before_)
            if (!outputs.count(name) && !isBackup(name) && !after.count(name))
                fail(name + ", the operator's, is gone");

        const RunResult again = run(folder, "");
        const Normalised rerun = normalised(snapshotOf(folder.data()));
        if (again.exitStatus != 0)
            fail("the same command run again ended with status " + std::to_string(again.exitStatus) + ": " + again.err);
        else if (!(rerun == clean_) && !(rerun == cleanTwice_))
            fail("the same command run again did not end as a clean run (" + differences(rerun, clean_) + ")");
        if (failures.empty())
            return "";
        std::string line = scenario_.name + ": " + point.call + " #" + std::to_string(point.occurrence) +
                           (point.kill ? " killed" : " failing (" + errorFor(point.call) + ")") + ", status " +
                           std::to_string(faulted.exitStatus) + ":";
        for (const std::string& failure : failures)
            line += " " + failure + ";";
        line.pop_back();
        return line;
    }

private:
    RunResult run(const TempFolder& folder, const std::string& launcher) const
    {
        return runProgram(scenario_.program, folder, scenario_.input, "", launcher, scenario_.arguments);
    }

    Scenario scenario_;
    Snapshot before_;
    Times beforeTimes_;
    Normalised clean_;
    Normalised cleanTwice_;
    std::set<std::string> earlierTeams_;
};

std::string exportOf(const TeamsFile& teams)
{
    std::ostringstream text;
    lines::writeLinesText(leaguedb::FileBuffer(teams.bytes()), text);
    return text.str();
}

// The sample league with an operator's files beside the game's.
void writeLeague(const fs::path& data)
{
    sampleLeague().writeTo(data);
    writeFile(data / "notes.txt", "an operator's notes\n");
}

// The league after ten imports, each of another value: ten backups, and an
// operator's file in their folder; importlines.txt changes one more value.
void writeLeagueWithTenBackups(const fs::path& data)
{
    writeLeague(data);
    TempFolder run;
    fs::remove_all(run.data());
    fs::copy(data, run.data(), fs::copy_options::recursive);
    TeamsFile teams = sampleLeague().teams;
    for (int import = 1; import <= 10; ++import) {
        teams.linesBlockByte(import, 4, static_cast<std::uint8_t>(20 + import));
        writeFile(run.data() / "importlines.txt", exportOf(teams));
        const RunResult result = runWithArguments(LINEIMPORT_PROGRAM, run, "\n", {"--quiet"});
        if (result.exitStatus != 0)
            throw std::runtime_error("an import of the fixture failed: " + result.err);
    }
    fs::remove_all(data);
    fs::copy(run.data(), data, fs::copy_options::recursive);
    writeFile(data / "backups" / "about these backups.txt", "the operator's own file among the backups\n");
    teams.linesBlockByte(11, 4, 31);
    writeFile(data / "importlines.txt", exportOf(teams));
}

std::vector<Scenario> scenarios()
{
    return {
        {"gamesheet",
         GAMESHEET_PROGRAM,
         {},
         "12 3\n\n",
         [](const fs::path& data) {
             writeLeague(data);
             writeFile(data / "gamestats.txt", "last game's box score\n");
             writeFile(data / "gamesummarystats.txt", "last game's summary\n");
         }},
        // An old export, edited after TEAMS.DB was last written: kept in backups.
        {"lineexport",
         LINEEXPORT_PROGRAM,
         {},
         "\n",
         [](const fs::path& data) {
             writeLeague(data);
             writeFile(data / "exportlines.txt", "last export, edited\n");
             fs::last_write_time(data / "exportlines.txt",
                                 fs::last_write_time(data / "TEAMS.DB") + std::chrono::seconds(60));
         }},
        {"lineimport", LINEIMPORT_PROGRAM, {"--quiet"}, "\n", writeLeagueWithTenBackups},
        {"lineimport --undo", LINEIMPORT_PROGRAM, {"--undo"}, "\n", writeLeagueWithTenBackups},
        {"lineimport --restore 4", LINEIMPORT_PROGRAM, {"--restore", "4"}, "\n", writeLeagueWithTenBackups},
    };
}

// Why strace cannot run here, or nothing.
std::string straceRefusal()
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        return "no strace (Debian package strace)";
    if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
        return "strace cannot trace here: ptrace is not allowed (a container without CAP_SYS_PTRACE, or "
               "kernel.yama.ptrace_scope)";
    return "";
}

#endif

TEST(FaultInjection, EveryCallFailedOrKilledLeavesTheDataWhole)
{
#if !defined(LEAGUE_FAULT_INJECTION_TEST) || defined(_WIN32)
    GTEST_SKIP() << "the fault injection runs once, in the Linux g++ workflow (the test preset)";
#else
    const std::string refusal = straceRefusal();
    if (!refusal.empty())
        GTEST_SKIP() << refusal;
    std::size_t runs = 0;
    std::vector<std::string> failures;
    for (const Scenario& scenario : scenarios()) {
        const FaultInjection injection(scenario);
        const std::vector<Point> points = injection.points();
        std::atomic<std::size_t> next{0};
        std::mutex found;
        const auto work = [&] {
            for (std::size_t i = next++; i < points.size(); i = next++) {
                const std::string failed = injection.check(points[i]);
                if (failed.empty())
                    continue;
                const std::lock_guard<std::mutex> hold(found);
                failures.push_back(failed);
            }
        };
        std::vector<std::thread> workers;
        for (unsigned worker = 0; worker < std::clamp(std::thread::hardware_concurrency(), 2u, 8u); ++worker)
            workers.emplace_back(work);
        for (std::thread& worker : workers)
            worker.join();
        std::printf("[ faults   ] %s: %zu faulted runs\n", scenario.name.c_str(), points.size());
        runs += points.size();
    }
    std::sort(failures.begin(), failures.end());
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    std::printf("[ faults   ] %zu faulted runs, %zu failing points\n", runs, failures.size());
#endif
}

} // namespace
