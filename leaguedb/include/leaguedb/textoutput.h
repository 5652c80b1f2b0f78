#pragma once

#include "leaguedb/filebuffer.h"
#include "leaguedb/reporter.h"

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace leaguedb {

// A stream buffer over an open output file that never throws and keeps the
// system's error number of the first write that failed. A flush of the stream
// flushes the file.
class OutputFileBuffer : public std::streambuf {
public:
    explicit OutputFileBuffer(std::FILE* file) : file_(file) {}
    int writeError() const { return writeError_; }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::FILE* file_;
    int writeError_ = 0;
};

// A text output of the programs (a report, the lines export), opened for
// writing with truncation in text mode, so that each "\n" reaches the file as
// the platform's line end. A file that cannot be created, or that cannot be
// written whole, gets one problem line saying what that means and why.
class TextOutput {
public:
    // Creates or empties `name`; "NAME: cannot be created; LOST: REASON" when it cannot.
    TextOutput(std::string name, std::string_view lost, Reporter& reporter);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    std::ostream& stream() { return stream_; }

    // Closes the file once; "NAME: could not be written whole: REASON" when
    // what was written did not all reach it.
    void close();

private:
    std::string name_;
    Reporter& reporter_;
    FileStream file_;
    OutputFileBuffer buffer_;
    std::ostream stream_;
};

} // namespace leaguedb
