#include "fileio/inputfile.h"

#include <cerrno>

#ifdef _WIN32
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileio {

std::string systemReason(int errorNumber) { return std::generic_category().message(errorNumber); }

#ifdef _WIN32
InputFile openInputFile(const std::filesystem::path& name, bool textMode)
{
    InputFile input;
    std::error_code ignored;
    errno = 0;
    input.stream.reset(_wfopen(name.c_str(), textMode ? L"r" : L"rb"));
    if (!input.stream) {
        input.error = std::error_code(errno, std::generic_category());
        input.notRegular = std::filesystem::exists(name, ignored) && !std::filesystem::is_regular_file(name, ignored);
        return input;
    }
    struct _stat64 status {};
    if (_fstat64(_fileno(input.stream.get()), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        input.stream.reset();
        input.notRegular = true;
    }
    return input;
}
#else
InputFile openInputFile(const std::filesystem::path& name, bool textMode)
{
    InputFile input;
    // Non-blocking, so that a FIFO without a writer does not hold the run.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        input.error = std::error_code(errno, std::generic_category());
        return input;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        input.notRegular = true;
        return input;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    input.stream.reset(::fdopen(descriptor, textMode ? "r" : "rb"));
    if (!input.stream) {
        input.error = std::error_code(errno, std::generic_category());
        ::close(descriptor);
    }
    return input;
}
#endif

InputFileBuffer::int_type InputFileBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    errno = 0;
    const std::size_t got = std::fread(block_, 1, sizeof block_, file_);
    if (got == 0) {
        if (std::ferror(file_))
            readError_ = errno != 0 ? errno : EIO;
        return traits_type::eof();
    }
    setg(block_, block_, block_ + got);
    return traits_type::to_int_type(*gptr());
}

ConsoleInputBuffer::int_type ConsoleInputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    errno = 0;
    const int got = std::fgetc(file_);
    if (got == EOF) {
        if (std::ferror(file_))
            throw std::system_error(errno != 0 ? errno : EIO, std::generic_category());
        return traits_type::eof();
    }
    character_ = static_cast<char>(got);
    setg(&character_, &character_, &character_ + 1);
    return traits_type::to_int_type(character_);
}

} // namespace fileio
