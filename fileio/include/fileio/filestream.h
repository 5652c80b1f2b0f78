#pragma once

// An open C stream that closes itself, and the system's words for an error.

#include <cstdio>
#include <memory>
#include <string>

namespace fileio {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FileStream = std::unique_ptr<std::FILE, StreamCloser>;

// The system's own words for an error number ("No space left on device").
std::string systemReason(int errorNumber);

// Whether an open stream is a console (a terminal or a console window), not
// a file or a pipe.
bool isConsole(std::FILE* stream);

} // namespace fileio
