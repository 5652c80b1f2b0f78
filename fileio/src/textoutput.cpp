#include "fileio/textoutput.h"

#include "fileio/filestream.h"

#include <cerrno>
#include <utility>

namespace fileio {

std::streamsize OutputFileBuffer::xsputn(const char* text, std::streamsize count)
{
    if (writeError_ != 0 || !file_)
        return 0;
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count)) {
        writeError_ = errno != 0 ? errno : EIO;
        return static_cast<std::streamsize>(written);
    }
    writtenSinceWriteBack_ += written;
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
    if (writeError_ != 0 || !file_)
        return writeError_ != 0 ? -1 : 0;
    errno = 0;
    if (std::fflush(file_) != 0) {
        writeError_ = errno != 0 ? errno : EIO;
        return -1;
    }
    return 0;
}

const ReadFile* inputReachedBy(const std::filesystem::path& output, std::span<const ReadFile> inputs)
{
    const auto identity = identityOf(output);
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
    if (!checkNotAnInput(name_, inputs, reporter_))
        return;
    if (standingOf(name_) == Standing::other) {
        reporter_.problem(name_, "is not a regular file; " + std::string(lost));
        return;
    }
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
    stream_.rdbuf(nullptr); // its file is closed: nothing more goes anywhere
}

void TextOutput::commitText()
{
    const std::string keptAsItWas = "; it was left as it was: ";
    buffer_->pubsync();
    if (buffer_->writeError() != 0) {
        reporter_.problem(name_, "could not be written whole" + keptAsItWas + systemReason(buffer_->writeError()));
        replacement_.rollback();
        return;
    }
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
