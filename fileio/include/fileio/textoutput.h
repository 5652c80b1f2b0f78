#pragma once

#include "fileio/fileidentity.h"
#include "fileio/replacement.h"
#include "fileio/reporter.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

namespace fileio {

// A stream buffer over an open output file that never throws and keeps the
// system's error number of the first write that failed. A flush of the stream
// flushes the file. Over a file being replaced, every `writeBehindSize` bytes
// written start on their way to disk while the rest is still being written.
// On a console that takes text wide (Windows' console), the text goes as
// consoleText makes it, so that a path shows as it is named whatever the
// console's code page; to a file or a pipe it goes byte for byte.
class OutputFileBuffer : public std::streambuf {
public:
    static constexpr std::size_t writeBehindSize = std::size_t{4} << 20;

    explicit OutputFileBuffer(std::FILE* file);
    explicit OutputFileBuffer(FileReplacement& replacement) : file_(replacement.stream()), replacement_(&replacement) {}
    int writeError() const { return writeError_; }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::streamsize writeToConsole(const char* text, std::streamsize count);

    std::FILE* file_;
    bool wideConsole_ = false;
    std::string unfinished_; // the start of a UTF-8 sequence that the next write ends
    FileReplacement* replacement_ = nullptr;
    std::size_t writtenSinceWriteBack_ = 0;
    int writeError_ = 0;
};

// The programs' console text, UTF-8 (paths, the system's reasons) beside the
// 8-bit bytes of the game's own names, as UTF-16 for a console: each whole
// UTF-8 sequence as its character, and every other byte as `eightBit` shows
// it (the console's code page, as it showed the byte written narrow). A
// sequence that `text` ends before its last byte is left out and its length
// put in `unfinished`.
std::u16string consoleText(std::string_view text, char16_t (*eightBit)(unsigned char byte), std::size_t& unfinished);

// The one of `inputs` that a write to `output` would reach (its final target,
// the same file through a hard link too), or nothing.
const ReadFile* inputReachedBy(const std::filesystem::path& output, std::span<const ReadFile> inputs);

// Refuses, with one problem line, an output that is one of the run's inputs:
// "OUTPUT: is the same file as INPUT; nothing was written". False then.
bool checkNotAnInput(const std::string& output, std::span<const ReadFile> inputs, Reporter& reporter);

// A text output of the programs (a report, the lines export), written in text
// mode, so that each "\n" reaches the file as the platform's line end. The
// text goes to a temporary file beside the old one, which it replaces only
// when it is complete: an interrupted run, a failed write or a second run
// leave the old file whole or the new one whole, never an empty or a mixed
// one. Each way it can fail gets one problem line saying what that means for
// the file and why.
class TextOutput {
public:
    // Starts the new `name`. Refused, and nothing written, when `name` is one
    // of `inputs` or no regular file stands there (a folder, a FIFO, a
    // device); "NAME: cannot be created; LOST: REASON" when no new file can be
    // made beside it. What killed runs left beside it is removed first.
    TextOutput(std::string name, std::string_view lost, Reporter& reporter, std::span<const ReadFile> inputs = {});
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    bool isOpen() const { return replacement_.stream() != nullptr; }
    std::ostream& stream() { return stream_; }

    // Puts the new file in the old one's place, once: with the old one's
    // owner, group and permission bits, flushed to disk. When anything of that
    // fails, the old file stays as it was.
    void close();
    // Drops the new file: the old one stays as it was.
    void discard()
    {
        replacement_.rollback();
        stream_.rdbuf(nullptr);
    }

private:
    void commitText();

    std::string name_;
    Reporter& reporter_;
    FileReplacement replacement_;
    std::optional<OutputFileBuffer> buffer_;
    std::ostream stream_;
};

} // namespace fileio
