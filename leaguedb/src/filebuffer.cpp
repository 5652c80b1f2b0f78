#include "leaguedb/filebuffer.h"

#include "fileio/inputfile.h"

#include "fileio/filestream.h"
#include "fileio/system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace leaguedb {

FileBuffer::FileBuffer(std::span<const std::uint8_t> content)
{
    // Content made in memory is capped like a loaded file's size.
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    const auto kept = content.first(std::min(content.size(), limit));
    bytes.assign(kept.begin(), kept.end());
}

bool FileBuffer::storeByte(std::size_t offset, std::uint8_t value)
{
    if (offset >= bytes.size())
        return false;
    bytes[offset] = value;
    return true;
}

std::vector<fileio::ReadFile> inputsOf(std::initializer_list<std::pair<std::string, const FileBuffer*>> loaded)
{
    std::vector<fileio::ReadFile> inputs;
    for (const auto& [name, buffer] : loaded)
        if (buffer->identity)
            inputs.push_back({name, *buffer->identity});
    return inputs;
}

std::int32_t getFileSize(std::FILE* stream)
{
    const long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(stream);
    std::fseek(stream, start, SEEK_SET);
    if (end > std::numeric_limits<std::int32_t>::max())
        errno = EOVERFLOW; // the system's word for a size that does not fit
    if (end < 0 || end > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(end);
}

namespace {

} // namespace

namespace {

// Reads the whole of an opened input file into a buffer, with its identity
// taken before the read.
std::optional<FileBuffer> readOpenedFile(fileio::InputFile& input, const std::filesystem::path& name,
                                         fileio::Reporter& reporter)
{
    errno = 0;
    const std::int32_t size = getFileSize(input.stream.get());
    if (size < 0) {
        reporter.problem(name.string(), "its size cannot be taken: " + fileio::reasonText(fileio::errnoOr(EOVERFLOW)));
        return std::nullopt;
    }
    FileBuffer buffer;
    buffer.identity = input.identity;
    try {
        buffer.bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        reporter.problem(name.string(), "not enough memory to load its " + std::to_string(size) + " bytes");
        return std::nullopt;
    }
    // One read call for the whole file, and its count is checked: a file that
    // gives fewer bytes than its size is not taken as whole.
    errno = 0;
    if (size > 0 && std::fread(buffer.bytes.data(), buffer.bytes.size(), 1, input.stream.get()) != 1) {
        reporter.problem(name.string(), std::ferror(input.stream.get())
                                            ? "cannot be read whole: " + fileio::reasonText(fileio::errnoOr(EIO))
                                            : std::string("got shorter while it was read; it was not taken"));
        return std::nullopt;
    }
    buffer.stream = std::move(input.stream);
    return buffer;
}

} // namespace

// On Windows most operators start the programs from Explorer, where a folder
// dropped on a program is its data folder.
constexpr const char* droppedFolderHint = fileio::onWindows ? "drop that folder on the program, or " : "";

// The database files of a league, which its data folder holds.
constexpr std::array<const char*, 4> leagueFiles{"GAME.SAV", "KEY.DB", "TEAMS.DB", "GSUMMARY.DB"};

// The folder holds a league's file other than `name`: the run is in a data
// folder, and only this one file is missing there.
bool holdsAnotherLeagueFile(const std::filesystem::path& name)
{
    std::error_code ignored;
    return std::any_of(leagueFiles.begin(), leagueFiles.end(), [&](const char* file) {
        return name != file && std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
    });
}

// The folder of TEAMS.DB's backups that lineimport keeps in the data folder,
// entered in place of the data folder (a command window opened there, the
// double-click files copied into it): the data folder above it, or nothing.
std::optional<std::filesystem::path> dataFolderAboveBackups(const std::filesystem::path& folder)
{
    std::error_code ignored;
    if (folder.filename() != "backups")
        return std::nullopt;
    const std::filesystem::path above = folder.parent_path();
    const bool holdsTheLeague = std::any_of(leagueFiles.begin(), leagueFiles.end(), [&](const char* file) {
        return std::filesystem::exists(std::filesystem::symlink_status(above / file, ignored));
    });
    return holdsTheLeague ? std::optional(above) : std::nullopt;
}

// Where the program looked and what to do, a line for every file that is
// not there: a link to a file that is lost; the one file missing in a data
// folder; or, in a folder that holds no league file, what most often means
// the program runs in another folder than the game's, told once.
void reportNotFound(const std::filesystem::path& name, const std::error_code& reason, fileio::Reporter& reporter)
{
    std::error_code ignored;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(name, ignored))) {
        const auto target = std::filesystem::read_symlink(name, ignored);
        reporter.problem(name.string(), "is a link to " + fileio::shownPath(target) +
                                            ", which is not there: " + fileio::reasonText(reason));
        return;
    }
    const std::filesystem::path current = std::filesystem::absolute(std::filesystem::current_path(ignored), ignored);
    const std::string folder = fileio::shownPath(current);
    if (holdsAnotherLeagueFile(name)) {
        reporter.problem(name.string(), "not found in the data folder " + folder +
                                            ", which holds the league's other files: " + fileio::reasonText(reason));
        return;
    }
    if (const auto above = dataFolderAboveBackups(current)) {
        if (reporter.firstTime("not in the data folder"))
            reporter.problem(name.string(),
                             "not found in " + folder + ", the folder of TEAMS.DB's backups: " +
                                 fileio::reasonText(reason) + "; run the program in the data folder above it, " +
                                 fileio::shownPath(*above) + ", or " + droppedFolderHint + "give it with -C FOLDER");
        else
            reporter.problem(name.string(), "not found in the folder of backups either: " + fileio::reasonText(reason));
        return;
    }
    if (!reporter.firstTime("not in the data folder")) {
        reporter.problem(name.string(), "not found in the data folder either: " + fileio::reasonText(reason));
        return;
    }
    reporter.problem(name.string(), "not found in the data folder " + folder + ": " + fileio::reasonText(reason) +
                                        "; run the program in the game's data folder, the one that holds TEAMS.DB, "
                                        "or " +
                                        droppedFolderHint + "give it with -C FOLDER");
}

// An empty name is none of the league files.
bool holdsALeagueFile() { return holdsAnotherLeagueFile({}); }

std::optional<FileBuffer> readWholeFile(const std::filesystem::path& name, std::string_view failureLine,
                                        std::string_view successLine, fileio::Reporter& reporter)
{
    fileio::InputFile input = fileio::openInputFile(name, fileio::ContentMode::binary);
    if (!input.stream) {
        reporter.statusLine(failureLine);
        if (input.notFound && reporter.firstTime("not found: " + name.string()))
            reportNotFound(name, input.error, reporter);
        else if (reporter.firstTime("not opened: " + name.string()))
            reporter.problem(name.string(),
                             fileio::whyNotOpened(input, "the game") + (input.notRegular ? "; it was not read" : ""));
        return std::nullopt;
    }
    reporter.statusLine(successLine);
    return readOpenedFile(input, name, reporter);
}

} // namespace leaguedb
