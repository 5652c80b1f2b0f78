#pragma once

#include "fileio/fileidentity.h"
#include "fileio/filestream.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

namespace fileio {

// An input file of the programs, opened without ever waiting on it: a FIFO
// with no writer, a device or a folder is no regular file and is not read.
struct InputFile {
    FileStream stream; // open when the file is a regular file that could be opened
    std::optional<FileIdentity> identity; // the open file's, taken before any byte is read
    bool notRegular = false; // it is a folder, a FIFO, a device or the like
    bool notFound = false; // nothing stands at the name
    std::error_code error; // why it could not be opened
};

// Opens `name` for reading, byte for byte or as a text file (where the
// platform's line ends read as "\n"), and takes its identity. The
// test step "reading NAME" comes after that, before any byte is read.
InputFile openInputFile(const std::filesystem::path& name, ContentMode mode);

// Why an input that did not open was not opened, for its problem line after
// the file's name: "is not a regular file", or "cannot be opened: REASON"
// with what the operator can do where that is known (a file the user may not
// read; on Windows, a file that another program holds without sharing, which
// `holder` names: "the game" for its databases).
std::string whyNotOpened(const InputFile& input, std::string_view holder = "it");

// The whole content of an input file, or why it could not be had.
struct InputContent {
    std::optional<std::string> content; // its bytes (as text: the platform's line ends read as "\n")
    bool notFound = false; // nothing stands at the name
    std::string why; // whyNotOpened's words, or "cannot be read: REASON"
};

// Opens `name` as openInputFile does and reads it whole.
InputContent readInputFile(const std::filesystem::path& name, ContentMode mode, std::string_view holder = "it");

// A stream buffer over an open input file that never throws: a read that
// fails ends the input, and `readError` keeps the system's error number.
class InputFileBuffer : public std::streambuf {
public:
    explicit InputFileBuffer(std::FILE* file) : file_(file) {}
    int readError() const { return readError_; }

protected:
    int_type underflow() override;

private:
    std::FILE* file_;
    char block_[4096];
    int readError_ = 0;
};

// A stream buffer over the console's input that reads one character at a
// time, so that an answer typed at a prompt is taken as soon as its line is
// there. It never throws: a read that fails ends the input, and `readError`
// keeps the system's error number, which tells it from the end of the input.
class ConsoleInputBuffer : public std::streambuf {
public:
    explicit ConsoleInputBuffer(std::FILE* file) : file_(file) {}
    int readError() const { return readError_; }

protected:
    int_type underflow() override;

private:
    std::FILE* file_;
    char character_ = 0;
    int readError_ = 0;
};

// The error number of a failed read through `input`'s buffer, where it is one
// of the above; 0 where none failed (or the buffer keeps none).
int readErrorOf(const std::istream& input);

} // namespace fileio
