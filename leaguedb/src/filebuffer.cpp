#include "leaguedb/filebuffer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace leaguedb {

FileBuffer::FileBuffer(std::span<const std::uint8_t> content)
{
    // Content made in memory is capped like a loaded file's size.
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    const auto kept = content.first(std::min(content.size(), limit));
    bytes.assign(kept.begin(), kept.end());
    size = static_cast<std::int32_t>(bytes.size());
}

void FileBuffer::releaseBytes()
{
    ByteVector().swap(bytes);
    size = 0;
}

bool FileBuffer::storeByte(std::size_t offset, std::uint8_t value)
{
    if (offset >= bytes.size())
        return false;
    bytes[offset] = value;
    return true;
}

std::int32_t getFileSize(std::FILE* stream)
{
    const long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(stream);
    std::fseek(stream, start, SEEK_SET);
    if (end < 0 || end > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(end);
}

namespace {

// A long event log is loaded into fresh memory, and on Linux each 4 KiB page
// of it costs a fault as the read fills it; asking for 2 MiB pages where the
// buffer holds whole ones makes that a few faults (gamesheet loads the log
// twice). Only advice: where it is not taken, nothing changes.
void adviseLargePages(ByteVector& bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + bytes.size()) & ~(largePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

} // namespace

std::optional<FileBuffer> readWholeFile(const std::filesystem::path& name, std::string_view failureLine,
                                        std::string_view successLine, Reporter& reporter)
{
    FileStream stream(std::fopen(name.string().c_str(), "rb"));
    if (!stream) {
        reporter.statusLine(failureLine);
        return std::nullopt;
    }
    reporter.statusLine(successLine);

    const std::int32_t size = getFileSize(stream.get());
    if (size < 0) {
        reporter.problem(name.string(), "its size cannot be taken (unreadable, or 2 GiB or more)");
        return std::nullopt;
    }
    FileBuffer buffer;
    buffer.bytes.resize(static_cast<std::size_t>(size));
    adviseLargePages(buffer.bytes);
    buffer.size = size;
    // One read call for the whole file, and its count is checked: a file that
    // gives fewer bytes than its size is not taken as whole.
    if (size > 0 && std::fread(buffer.bytes.data(), buffer.bytes.size(), 1, stream.get()) != 1) {
        reporter.problem(name.string(), "cannot be read whole (read error)");
        return std::nullopt;
    }
    buffer.stream = std::move(stream);
    return buffer;
}

namespace {

#ifdef _WIN32
std::FILE* createNewFile(const std::filesystem::path& path)
{
    int descriptor = -1;
    if (_wsopen_s(&descriptor, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return nullptr;
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (!stream)
        _close(descriptor);
    return stream;
}

bool syncToDisk(std::FILE* stream) { return _commit(_fileno(stream)) == 0; }

void syncFolder(const std::filesystem::path&) {}

void copyOwner(std::FILE*, const std::filesystem::path&) {}
#else
std::FILE* createNewFile(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(descriptor, "wb");
    if (!stream)
        ::close(descriptor);
    return stream;
}

bool syncToDisk(std::FILE* stream) { return ::fsync(::fileno(stream)) == 0; }

// Makes the rename itself durable.
void syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The replacement keeps the old file's owner where the running user may set it.
void copyOwner(std::FILE* stream, const std::filesystem::path& original)
{
    struct stat status {};
    if (::stat(original.c_str(), &status) == 0 && ::fchown(::fileno(stream), status.st_uid, status.st_gid) != 0) {
        // Not permitted for this user: the file stays the user's own.
    }
}
#endif

// A fresh name beside the target, such as "TEAMS.DB.tmp-3f9a0c12".
std::filesystem::path temporaryNameFor(const std::filesystem::path& target, std::mt19937& random)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

// The temporary file of one write-back; removed unless it was committed.
class TemporaryFile {
public:
    ~TemporaryFile()
    {
        stream_.reset();
        if (!path_.empty() && !committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }

    bool create(const std::filesystem::path& target)
    {
        std::mt19937 random(static_cast<std::mt19937::result_type>(
            std::random_device{}() ^
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = temporaryNameFor(target, random);
            stream_.reset(createNewFile(candidate));
            if (stream_) {
                path_ = std::move(candidate);
                return true;
            }
            std::error_code ignored;
            if (!std::filesystem::exists(candidate, ignored))
                return false; // not a name clash: the folder refuses new files
        }
        return false;
    }

    std::FILE* stream() const { return stream_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Closes the stream; false when the close reports an error.
    bool close() { return std::fclose(stream_.release()) == 0; }

    void markCommitted() { committed_ = true; }

private:
    FileStream stream_;
    std::filesystem::path path_;
    bool committed_ = false;
};

// The write must be refused as the plain open for writing would refuse it:
// an existing file that this user may not write is not replaced.
bool mayWrite(const std::filesystem::path& name)
{
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status))
        return error == std::errc::no_such_file_or_directory || !error;
#ifdef _WIN32
    // The read-only attribute refuses every user on Windows, administrators
    // included; say so before the open, whatever the file system below does.
    if ((status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return false;
#endif
    FileStream probe(std::fopen(name.string().c_str(), "r+b"));
    return probe != nullptr;
}

} // namespace

bool writeWholeFile(const std::filesystem::path& name, const FileBuffer& buffer, std::string_view failureLine,
                    std::string_view successLine, Reporter& reporter)
{
    TemporaryFile temporary;
    if (!mayWrite(name) || !temporary.create(name)) {
        reporter.statusLine(failureLine);
        return false;
    }
    reporter.statusLine(successLine);

    const std::string file = name.string();
    std::FILE* stream = temporary.stream();
    if (!buffer.bytes.empty() && std::fwrite(buffer.bytes.data(), buffer.bytes.size(), 1, stream) != 1) {
        reporter.problem(file, "the new content could not be written (disk full?); the file was left as it was");
        return false;
    }
    if (std::fflush(stream) != 0 || !syncToDisk(stream)) {
        reporter.problem(file, "the new content could not be flushed to disk; the file was left as it was");
        return false;
    }

    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    if (!error && std::filesystem::exists(status)) {
        copyOwner(stream, name);
        std::filesystem::permissions(temporary.path(), status.permissions(), std::filesystem::perm_options::replace,
                                     error);
    }
    if (!temporary.close()) {
        reporter.problem(file, "the new content could not be closed; the file was left as it was");
        return false;
    }
    std::filesystem::rename(temporary.path(), name, error);
    if (error) {
        reporter.problem(file, "could not be replaced (" + error.message() + "); the file was left as it was");
        return false;
    }
    temporary.markCommitted();
    syncFolder(name.parent_path());
    return true;
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace leaguedb
