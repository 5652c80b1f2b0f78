/*
 * OutputFileBuffer is a stream buffer that writes straight to a C file and remembers the first
 * write or flush error (errno, or EIO when errno is unset). TextOutput opens a named file for
 * writing, sends its stream through that buffer, and reports a file it cannot create. Its close
 * flushes, closes and reports the first error once.
 */
#include "leaguedb/textoutput.h"

#include "leaguedb/inputfile.h"

#include <cerrno>
#include <utility>

namespace leaguedb {

std::streamsize OutputFileBuffer::xsputn(const char* text, std::streamsize count)
{
    // Once an error is recorded, every later write returns 0, so the stream fails and the first
    // error stays the one reported.
    if (writeError_ != 0 || !file_)
        return 0;
    // Cleared so that a short write without errno is recorded as EIO, not a stale code.
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), file_);
    if (written != static_cast<std::size_t>(count))
        writeError_ = errno != 0 ? errno : EIO;
    return static_cast<std::streamsize>(written);
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type c)
{
    // An eof argument asks for no byte to be written, so success is returned without writing.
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

TextOutput::TextOutput(std::string name, std::string_view lost, Reporter& reporter)
    : name_(std::move(name)), reporter_(reporter), file_([this] {
          // Cleared so the reason reported below belongs to this open.
          errno = 0;
          return std::fopen(name_.c_str(), "w");
      }()),
      buffer_(file_.get()), stream_(&buffer_)
{
    if (!file_)
        reporter_.problem(name_, "cannot be created; " + std::string(lost) + ": " + systemReason(errno != 0 ? errno : EIO));
}

void TextOutput::close()
{
    if (!file_)
        return;
    // Flushing before the close makes an error in the buffered bytes show up in writeError.
    buffer_.pubsync();
    int error = buffer_.writeError();
    errno = 0;
    // A write error recorded earlier takes precedence over a close error.
    if (std::fclose(file_.release()) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0)
        reporter_.problem(name_, "could not be written whole: " + systemReason(error));
}

} // namespace leaguedb
