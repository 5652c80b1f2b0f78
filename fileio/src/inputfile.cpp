/*
 * Opens and reads input files, and puts a failure to open or read into words for the user.
 * readInputFile drains the file through InputFileBuffer and hands back the content only when the
 * whole read succeeded. The two stream buffers read a C stream, one in blocks and one character at
 * a time. Each keeps the errno of a failed read, which an istream alone reports only as end of
 * input, and readErrorOf fetches it from whichever buffer a stream uses.
 */
#include "fileio/inputfile.h"

#include "fileio/teststep.h"
#include "platform.h"

#include <cerrno>
#include <iterator>
#include <utility>

namespace fileio {

std::string shownPath(const std::filesystem::path& path)
{
    // Converts to native separators, with the UTF-8 bytes copied from char8_t into a plain string.
    const auto text = std::filesystem::path(path).make_preferred().u8string();
    return std::string(text.begin(), text.end());
}

// Callers set errno to 0 before the call that failed, so a 0 here means the call gave no reason
// and the fallback number is used.
std::error_code errnoOr(int otherwise) { return {errno != 0 ? errno : otherwise, std::generic_category()}; }

std::string systemReason(int errorNumber) { return reasonText(std::error_code(errorNumber, std::generic_category())); }

InputFile openInputFile(const std::filesystem::path& name, ContentMode mode)
{
    InputFile input = platform::openForReading(name, mode);
    // The test step is named for the file and comes only after a successful open.
    if (input.stream)
        stopAtStep("reading " + name.filename().string());
    return input;
}

std::string whyNotOpened(const InputFile& input, std::string_view holder)
{
    // Checked in this order: a file that is not a regular file says only that, before any reason
    // from the system.
    if (input.notRegular)
        return "is not a regular file";
    if (platform::isInUse(input.error))
        return "is in use by another program; close " + std::string(holder) + " and run again";
    std::string why = "cannot be opened: " + reasonText(input.error);
    if (platform::isDenied(input.error))
        why += "; the user running the program may not read it";
    return why;
}

InputContent readInputFile(const std::filesystem::path& name, ContentMode mode, std::string_view holder)
{
    InputContent result;
    InputFile input = openInputFile(name, mode);
    if (!input.stream) {
        result.notFound = input.notFound;
        result.why = whyNotOpened(input, holder);
        return result;
    }
    InputFileBuffer source(input.stream.get());
    std::string content(std::istreambuf_iterator<char>(&source), {});
    // A read that failed partway gives a reason and no content, never the part that was read.
    if (source.readError() != 0)
        result.why = "cannot be read: " + systemReason(source.readError());
    else
        result.content = std::move(content);
    return result;
}

InputFileBuffer::int_type InputFileBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    errno = 0;
    const std::size_t got = std::fread(block_, 1, sizeof block_, file_);
    // fread gives 0 both at the end of the file and on failure; ferror tells the two apart.
    if (got == 0) {
        if (std::ferror(file_))
            readError_ = errnoOr(EIO).value();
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
            readError_ = errnoOr(EIO).value();
        return traits_type::eof();
    }
    character_ = static_cast<char>(got);
    setg(&character_, &character_, &character_ + 1);
    return traits_type::to_int_type(character_);
}

int readErrorOf(const std::istream& input)
{
    if (const auto* console = dynamic_cast<const ConsoleInputBuffer*>(input.rdbuf()))
        return console->readError();
    if (const auto* file = dynamic_cast<const InputFileBuffer*>(input.rdbuf()))
        return file->readError();
    return 0;
}

} // namespace fileio
