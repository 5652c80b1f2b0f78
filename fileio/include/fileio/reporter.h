#pragma once

#include <ostream>
#include <set>
#include <utility>
#include <string>
#include <string_view>

namespace fileio {

// Where a program speaks. The console carries the texts the game's tools have
// always printed (status lines, prompts, the messages about bad bytes); the
// error stream carries what we add about a damaged or unwritable file, one
// line each, and any such line makes the run end with exit status 1.
class Reporter {
public:
    Reporter(std::string program, std::ostream& console, std::ostream& errors)
        : program_(std::move(program)), console_(console), errors_(errors)
    {
    }

    std::ostream& console() { return console_; }

    // A status line: the text, a line end and a flush.
    void statusLine(std::string_view line) { console_ << line << std::endl; }

    // One line on the error stream: "program: FILE: what".
    void problem(std::string_view file, std::string_view what)
    {
        errors_ << program_ << ": " << file << ": " << what << std::endl;
        failed_ = true;
    }

    // One line on the error stream about the run itself, no file's:
    // "program: what".
    void runProblem(std::string_view what)
    {
        errors_ << program_ << ": " << what << std::endl;
        failed_ = true;
    }

    // A command line not understood: "program: what; see 'program --help'";
    // the caller ends the run with status 2.
    void usageError(std::string_view what)
    {
        errors_ << program_ << ": " << what << "; see '" << program_ << " --help'" << std::endl;
    }

    // A line on the error stream that leaves the exit status as it is: a
    // warning about what looks like a slip, "program: FILE: warning: what".
    void warning(std::string_view file, std::string_view what)
    {
        errors_ << program_ << ": " << file << ": warning: " << what << std::endl;
    }

    // Lines on the error stream that tell what a run did, the first after the
    // program's name; the exit status stays as it is.
    void summary(std::string_view text) { errors_ << program_ << ": " << text << std::flush; }

    // A line on the error stream about what the run is doing, "program:
    // FILE: what"; the exit status stays as it is.
    void notice(std::string_view file, std::string_view what)
    {
        errors_ << program_ << ": " << file << ": " << what << std::endl;
    }

    // True the first time it is asked about `what` in this run: for a line
    // to be told once, however many files call for it.
    bool firstTime(std::string_view what) { return told_.insert(std::string(what)).second; }

    bool failed() const { return failed_; }
    int exitStatus() const { return failed_ ? 1 : 0; }

private:
    std::string program_;
    std::ostream& console_;
    std::ostream& errors_;
    bool failed_ = false;
    std::set<std::string> told_;
};

} // namespace fileio
