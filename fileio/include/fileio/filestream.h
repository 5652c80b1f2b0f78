#pragma once

// An open C stream that closes itself, and the system's words for an error.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace fileio {

// How a file's content is read or written: byte for byte, or as a text in
// which the platform's line end (CR LF on Windows) stands for "\n".
enum class ContentMode { binary, text };

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FileStream = std::unique_ptr<std::FILE, StreamCloser>;

// The system's own words for an error, as one line without a final period:
// on Windows, for the system's error codes, its message text in the
// operator's language, in UTF-8 (a console is written wide).
std::string reasonText(const std::error_code& error);

// The error that a failed C library call left in errno, or `otherwise`
// where it left none (a short read or write that set no error number).
std::error_code errnoOr(int otherwise);

// The same for a C library error number ("No space left on device").
std::string systemReason(int errorNumber);

// A path as a message shows it: in UTF-8, with the system's separator
// ("backups\\TEAMS-0001-....DB" on Windows, "backups/..." elsewhere).
std::string shownPath(const std::filesystem::path& path);

// Whether an open stream is a console (a terminal or a console window), not
// a file or a pipe.
bool isConsole(std::FILE* stream);

} // namespace fileio
