/*
 * Writes a program's text output into a temporary file that replaces the named file only when
 * everything succeeded. The constructor refuses a name that reaches one of the inputs or that is
 * not a regular file, sweeps old temporaries, creates the new one, and hangs an OutputFileBuffer
 * on the stream. The buffer writes bytes to the temporary, starts write-back every writeBehindSize
 * bytes, and keeps the first error, after which it writes nothing. close syncs the buffer, copies
 * the old file's permissions, flushes and commits, and reports each failure and rolls back so the
 * old file stays. For a console that takes wide text, UTF-8 is turned into UTF-16 and a sequence
 * split between writes is held over.
 */
#include "fileio/textoutput.h"

#include "fileio/filestream.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace fileio {

namespace {

// The length of the UTF-8 sequence that `lead` starts, from its first byte,
// or 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead)
{
    // 0xC0, 0xC1 and 0xF5 and above start no sequence, since they could only begin overlong forms
    // or ones beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character of the whole sequence at the start of `bytes` (`length`
// bytes long), or nothing where it is no well-formed UTF-8: an overlong
// form, a surrogate, beyond U+10FFFF.
std::optional<char32_t> decodeSequence(std::string_view bytes, std::size_t length)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    // Keeps the lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, "é".
    char32_t code = byte(0) & (0x7F >> length);
    for (std::size_t at = 1; at < length; ++at) {
        if (!isContinuation(byte(at)))
            return std::nullopt;
        code = (code << 6) | (byte(at) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The lowest character each length may carry. E0 80 80 decodes to 0, below 0x800, so it is
    // refused as overlong.
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    return code;
}

} // namespace

std::u16string consoleText(std::string_view text, char16_t (*eightBit)(unsigned char byte), std::size_t& unfinished)
{
    std::u16string wide;
    unfinished = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            wide.push_back(lead);
            ++at;
            continue;
        }
        const std::size_t length = sequenceLength(lead);
        // A sequence runs past the end of this text: if every byte after the lead is a
        // continuation, the tail is held rather than mapped. A lead as the last byte holds 1 byte.
        if (length > 0 && at + length > text.size()) {
            // The rest may be the start of a sequence that the next write ends.
            const std::string_view rest = text.substr(at + 1);
            if (std::all_of(rest.begin(), rest.end(),
                            [](char c) { return isContinuation(static_cast<unsigned char>(c)); })) {
                unfinished = text.size() - at;
                return wide;
            }
        }
        const auto code =
            length > 0 && at + length <= text.size() ? decodeSequence(text.substr(at), length) : std::nullopt;
        if (!code) {
            // A byte of no well-formed sequence is mapped alone through the eight-bit table, and
            // decoding restarts at the next byte.
            wide.push_back(eightBit(lead));
            ++at;
            continue;
        }
        if (*code < 0x10000) {
            wide.push_back(static_cast<char16_t>(*code));
        } else {
            // U+1F600 less 0x10000 is 0xF600; its top 10 bits give 0xD83D and its low 10 give
            // 0xDE00.
            wide.push_back(static_cast<char16_t>(0xD800 + ((*code - 0x10000) >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + ((*code - 0x10000) & 0x3FF)));
        }
        at += length;
    }
    return wide;
}

OutputFileBuffer::OutputFileBuffer(std::FILE* file) : file_(file), wideConsole_(file && platform::takesWideText(file))
{
}

std::streamsize OutputFileBuffer::writeToConsole(const char* text, std::streamsize count)
{
    unfinished_.append(text, static_cast<std::size_t>(count));
    std::size_t unfinished = 0;
    // The whole store is converted, the held tail of the last write with the new bytes after it.
    const std::u16string wide = consoleText(unfinished_, platform::consoleCharacter, unfinished);
    // Only the unfinished tail stays, to be completed by the next write.
    unfinished_.erase(0, unfinished_.size() - unfinished);
    if (const int error = platform::writeWide(file_, wide)) {
        writeError_ = error;
        return 0;
    }
    // The full count is reported even for a held tail, since that tail goes out with a later
    // write.
    return count;
}

std::streamsize OutputFileBuffer::xsputn(const char* text, std::streamsize count)
{
    // Once an error is kept, nothing more is written and 0 tells the stream it failed.
    if (writeError_ != 0 || !file_)
        return 0;
    if (wideConsole_)
        return writeToConsole(text, count);
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) {
        writeError_ = errnoOr(EIO).value();
        return static_cast<std::streamsize>(written);
    }
    writtenSinceWriteBack_ += written;
    // Every writeBehindSize bytes the system is told to start writing back, so less is left for
    // the final flush. A failure there is kept like a write error.
    if (replacement_ && writtenSinceWriteBack_ >= writeBehindSize) {
        writtenSinceWriteBack_ = 0;
        if (const std::error_code error = replacement_->startWriteBack())
            writeError_ = error.value();
    }
    return static_cast<std::streamsize>(written);
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int OutputFileBuffer::sync()
{
    // With an error already kept, the sync fails without touching the file.
    if (writeError_ != 0 || !file_)
        return writeError_ != 0 ? -1 : 0;
    errno = 0;
    if (std::fflush(file_) != 0) {
        writeError_ = errnoOr(EIO).value();
        return -1;
    }
    return 0;
}

const ReadFile* inputReachedBy(const std::filesystem::path& output, std::span<const ReadFile> inputs)
{
    const auto identity = identityOf(output);
    // A name that leads to no file cannot be an input.
    if (!identity)
        return nullptr;
    for (const ReadFile& input : inputs)
        if (input.identity.sameFile(*identity))
            return &input;
    return nullptr;
}

bool checkNotAnInput(const std::string& output, std::span<const ReadFile> inputs, Reporter& reporter)
{
    const ReadFile* input = inputReachedBy(output, inputs);
    if (input)
        reporter.problem(output, "is the same file as " + input->name + "; nothing was written");
    return input == nullptr;
}

TextOutput::TextOutput(std::string name, std::string_view lost, Reporter& reporter, std::span<const ReadFile> inputs)
    : name_(std::move(name)), reporter_(reporter), replacement_(name_), stream_(nullptr)
{
    // Every early return leaves the stream without a buffer, so writes to it only set badbit and
    // the target is never touched.
    if (!checkNotAnInput(name_, inputs, reporter_))
        return;
    if (standingOf(name_) == Standing::other) {
        reporter_.problem(name_, "is not a regular file; " + std::string(lost));
        return;
    }
    // Old temporaries of this name are swept before a new one is made.
    removeLeftovers(name_);
    if (const std::error_code error = replacement_.create(ContentMode::text)) {
        reporter_.problem(name_, "cannot be created; " + std::string(lost) + ": " + fileio::reasonText(error));
        return;
    }
    buffer_.emplace(replacement_);
    stream_.rdbuf(&*buffer_);
}

void TextOutput::close()
{
    if (!isOpen())
        return;
    commitText();
    // The buffer is detached, so later writes fail on the stream rather than reaching a closed
    // file.
    stream_.rdbuf(nullptr); // its file is closed: nothing more goes anywhere
}

void TextOutput::commitText()
{
    const std::string keptAsItWas = "; it was left as it was: ";
    // Pushes the buffer's last bytes to the file, so an error in them is kept before it is
    // checked.
    buffer_->pubsync();
    if (buffer_->writeError() != 0) {
        reporter_.problem(name_, "could not be written whole" + keptAsItWas + systemReason(buffer_->writeError()));
        replacement_.rollback();
        return;
    }
    // The permissions are copied before the flush, so they are on disk with the content.
    if (const AccessKept access = replacement_.keepAccessOf(name_); access.error) {
        reporter_.problem(name_, "its permissions could not be given to the new one" + keptAsItWas +
                                     fileio::reasonText(access.error));
        replacement_.rollback();
        return;
    }
    if (const std::error_code error = replacement_.flush()) {
        reporter_.problem(name_, "could not be written whole" + keptAsItWas + fileio::reasonText(error));
        replacement_.rollback();
        return;
    }
    const Commit commit = replacement_.commit();
    if (!commit.replaced)
        reporter_.problem(name_, isInUse(commit.error)
                                     ? std::string("is in use by another program; close it and run again")
                                     : "could not be replaced" + keptAsItWas + fileio::reasonText(commit.error));
    else if (commit.error)
        reporter_.problem(name_, "was replaced, but its folder could not be flushed to disk, so a power cut may still "
                                 "undo the change: " +
                                     fileio::reasonText(commit.error));
}

} // namespace fileio
