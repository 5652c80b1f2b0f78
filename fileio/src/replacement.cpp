// Replacing a file whole: the steps that are the same on every system.

#include "fileio/replacement.h"

#include "platform.h"

#include "fileio/teststep.h"

#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fileio {

namespace {

// The temporary files are named after their target: "TARGET.tmp-" and 8 hex digits.
constexpr std::string_view temporaryMark = ".tmp-";
constexpr std::size_t temporaryDigits = 8;
// Links followed before a name counts as a loop, as the system counts them.
constexpr int linkLimit = 40;

// The suffix is ".tmp-" and the generator's 32-bit draw as 8 zero-padded lowercase hex digits, the
// form targetOfTemporary accepts. A draw of 0x1a2b on "notes.txt" gives "notes.txt.tmp-00001a2b".
// The 16-byte buffer holds the 13 characters and the terminator.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target, std::mt19937& random)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

} // namespace

// The target whose temporary file `candidate` would be: its name less
// ".tmp-" and 8 hex digits; nothing for a name of another pattern.
std::optional<std::filesystem::path> targetOfTemporary(const std::filesystem::path& candidate)
{
    const std::string name = candidate.filename().string();
    // The suffix is 5 + 8 = 13 characters. A name of exactly 13, such as ".tmp-0000abcd", is
    // refused by the `<=` because it has no target part. Upper-case hex is refused too, since the
    // name maker never writes it.
    const std::size_t suffix = temporaryMark.size() + temporaryDigits;
    if (name.size() <= suffix || name.compare(name.size() - suffix, temporaryMark.size(), temporaryMark) != 0 ||
        name.find_first_not_of("0123456789abcdef", name.size() - temporaryDigits) != std::string::npos)
        return std::nullopt;
    // "a.txt.tmp-0000ff01" in folder "d" gives "d/a.txt".
    return candidate.parent_path() / name.substr(0, name.size() - suffix);
}

// Returns the first name in the chain that is not a link, or the last name reached if a link
// cannot be read. A relative link is taken from the folder of the link holding it, so link "d/x"
// to "y" leads to "d/y". A status error counts as "not a link" and ends the walk at that name.
std::filesystem::path finalTarget(const std::filesystem::path& name)
{
    std::filesystem::path at = name;
    for (int followed = 0; followed < linkLimit; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)))
            return at;
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error)
            return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at; // a loop: the open of it fails as the system's own would
}

Standing standingOf(const std::filesystem::path& name)
{
    std::error_code error;
    // status follows links, so a link to a regular file stands as a regular file; a dangling link
    // stands as nothing.
    const auto status = std::filesystem::status(name, error);
    // A name that cannot be looked at is left to the open, which says why.
    if (!std::filesystem::exists(status))
        return Standing::nothing;
    return std::filesystem::is_regular_file(status) ? Standing::regularFile : Standing::other;
}

std::error_code FileReplacement::create(ContentMode mode)
{
    // Any earlier temporary of this object is closed and removed first, so one object never holds
    // two.
    rollback();
    // The replace lands on what a link points to, and the link itself stays a link.
    target_ = finalTarget(name_);
    // The seed mixes the random device with the clock, so two runs at once do not draw the same
    // names.
    std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::random_device{}() ^ static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = temporaryNameFor(target_, random);
        // The name is listed before the file is created, so an ending handler can remove it the
        // moment it exists. A failed create unlists it again.
        const platform::EndingSignalsHeld held;
        std::error_code error;
        if (!platform::enlist(candidate))
            return std::make_error_code(std::errc::filename_too_long);
        stream_ = platform::createNewFile(candidate, mode, error);
        if (stream_) {
            temporary_ = std::move(candidate);
            return {};
        }
        platform::delist(candidate);
        if (error != std::errc::file_exists)
            return error; // not a name clash: the folder refuses new files
    }
    // Only 100 clashes in a row end here, each on a new random name.
    return std::make_error_code(std::errc::file_exists);
}

std::error_code FileReplacement::write(std::span<const std::uint8_t> bytes)
{
    if (!stream_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // errno is cleared so that what errnoOr reads comes from this write alone.
    errno = 0;
    // The whole span is written as one item, so any short write counts as failure. An empty span
    // is skipped, since fwrite of zero bytes returns 0 and would read as failure.
    if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, stream_) != 1)
        return errnoOr(EIO);
    return {};
}

std::error_code FileReplacement::startWriteBack()
{
    if (!stream_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    errno = 0;
    // The C library buffer goes to the system first; the platform step can only start on what the
    // system already holds.
    if (std::fflush(stream_) != 0)
        return errnoOr(EIO);
    platform::startWriteBack(stream_);
    return {};
}

AccessKept FileReplacement::keepAccessOf(const std::filesystem::path& original)
{
    if (!stream_)
        return {std::make_error_code(std::errc::bad_file_descriptor), false};
    // The access is taken from what `original` finally names, so a link's target gives its
    // permissions, not the link.
    return platform::copyAccess(stream_, temporary_, finalTarget(original));
}

std::error_code FileReplacement::flush()
{
    if (!stream_)
        return std::make_error_code(std::errc::bad_file_descriptor);
    errno = 0;
    if (std::fflush(stream_) != 0)
        return errnoOr(EIO);
    const std::error_code error = platform::syncFile(stream_);
    if (!error)
        stopAtStep("flushed " + name_.filename().string());
    return error;
}

Commit FileReplacement::commit()
{
    Commit result;
    if (!stream_) {
        result.error = std::make_error_code(std::errc::bad_file_descriptor);
        return result;
    }
    // The stream is taken out before the replace, which closes or keeps it itself. stream_ is
    // already null if the replace fails, so rollback does not close it a second time.
    std::FILE* const stream = std::exchange(stream_, nullptr);
    if (const std::error_code refused = platform::replaceFile(stream, temporary_, target_)) {
        result.error = refused;
        // The temporary is removed and the target is left as it was.
        rollback();
        return result;
    }
    platform::delist(temporary_);
    // Cleared so a later rollback or create cannot remove the file that is now the target.
    temporary_.clear();
    result.replaced = true;
    // A failed folder sync leaves replaced true: the new content is in place but may not survive a
    // power cut.
    result.error = platform::syncFolder(target_.parent_path());
    return result;
}

WholeFileWritten fillNewFile(FileReplacement& replacement, std::span<const std::uint8_t> bytes,
                             const std::filesystem::path& accessOf)
{
    WholeFileWritten result;
    // Each failure returns at once with the step that failed. The order write, keep access, flush
    // puts the permissions on the file before it is synced.
    const auto failedAt = [&](WriteStep step, std::error_code error) {
        result.step = step;
        result.error = error;
        return result;
    };
    if (const std::error_code error = replacement.write(bytes))
        return failedAt(WriteStep::write, error);
    const AccessKept access = replacement.keepAccessOf(accessOf);
    if (access.error)
        return failedAt(WriteStep::keepAccess, access.error);
    // Set only when the access copy succeeded; on a failure the result keeps its default.
    result.ownerAndGroupKept = access.ownerAndGroupKept;
    if (const std::error_code error = replacement.flush())
        return failedAt(WriteStep::flush, error);
    return result;
}

WholeFileWritten writeWholeFile(const std::filesystem::path& name, std::span<const std::uint8_t> bytes,
                                const WholeFile& how)
{
    FileReplacement replacement(name);
    if (const std::error_code error = replacement.create(how.mode))
        return {.written = false, .step = WriteStep::create, .error = error, .name = {}, .ownerAndGroupKept = true};
    // An empty accessOf takes the permissions from the file being replaced.
    WholeFileWritten result = fillNewFile(replacement, bytes, how.accessOf.empty() ? name : how.accessOf);
    if (result.error)
        return result;
    const Commit commit = how.newName ? replacement.commitAsNew(how.newName) : replacement.commit();
    if (!commit.replaced) {
        result.step = WriteStep::commit;
        // A refused commit with no error code still reports io_error, so callers see a failure.
        result.error = commit.error ? commit.error : std::make_error_code(std::errc::io_error);
        return result;
    }
    result.written = true;
    result.name = replacement.target();
    // Here written is true and error is set as well, so a caller must look at written, not at
    // error alone.
    if (commit.error) {
        result.step = WriteStep::flushFolder;
        result.error = commit.error;
    }
    return result;
}

namespace {

// How many taken names a rename as new passes over before it gives up.
constexpr int namesTried = 10000;

} // namespace

Commit FileReplacement::commitAsNew(const std::function<std::filesystem::path(int attempt)>& nameFor)
{
    Commit result;
    if (!stream_) {
        result.error = std::make_error_code(std::errc::bad_file_descriptor);
        return result;
    }
    // Flushed and synced before: closing leaves nothing to write. The name
    // stays listed, so a signal still removes it until it is renamed.
    std::fclose(std::exchange(stream_, nullptr));
    const Renamed renamed = renameAsNew(temporary_, nameFor);
    if (renamed.name.empty()) {
        result.error = renamed.error;
        rollback();
        return result;
    }
    platform::delist(temporary_);
    temporary_.clear();
    // From here target() reports the name the file got, not the one asked for.
    target_ = renamed.name;
    result.replaced = true;
    result.error = renamed.error;
    return result;
}

Renamed renameAsNew(const std::filesystem::path& from, const std::function<std::filesystem::path(int attempt)>& nameFor)
{
    Renamed result;
    // nameFor is asked with 0, 1, 2… until a name is free, it returns an empty path, or 10000
    // names are spent. Only file_exists moves on; any other error ends the search.
    for (int attempt = 0; attempt < namesTried; ++attempt) {
        const std::filesystem::path name = nameFor(attempt);
        if (name.empty())
            break; // no more names to try
        const std::error_code error = platform::moveAsNew(from, name);
        if (error == std::errc::file_exists)
            continue;
        if (error) {
            result.error = error;
            return result;
        }
        result.name = name;
        // The file is renamed even if this sync fails, so a set name with an error means moved but
        // not flushed.
        result.error = platform::syncFolder(name.parent_path());
        return result;
    }
    // Reached on an empty name or with every name taken; name stays empty, which callers read as
    // not renamed.
    result.error = std::make_error_code(std::errc::file_exists);
    return result;
}

std::error_code flushFolder(const std::filesystem::path& folder) { return platform::syncFolder(folder); }

// Safe to call again: each part runs only while its field is set. A removal error is ignored, and
// the name is unlisted all the same.
void FileReplacement::rollback()
{
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        platform::delist(temporary_);
        temporary_.clear();
    }
}

std::error_code writeInPlace(const std::filesystem::path& name, std::span<const std::uint8_t> bytes)
{
    // Links are followed so the write goes into the file they name, leaving the link as it is.
    return platform::writeInPlace(finalTarget(name), bytes);
}

std::error_code checkWritable(const std::filesystem::path& name) { return platform::checkWritable(finalTarget(name)); }

std::error_code checkCanCreateIn(const std::filesystem::path& folder)
{
    // The folder of a bare name such as "out.txt" is empty, which means the current folder.
    return platform::checkCanCreateIn(folder.empty() ? "." : folder);
}

bool isInUse(const std::error_code& error) { return platform::isInUse(error); }

std::optional<std::uint64_t> filesAvailableOf(std::uint64_t files, std::uint64_t filesFree)
{
    // A total of 0 gives nothing rather than a free count of any value.
    if (files == 0)
        return std::nullopt;
    return filesFree;
}

std::optional<Room> roomIn(const std::filesystem::path& folder)
{
    return platform::roomIn(folder.empty() ? "." : folder);
}

bool canKeepOwnerAndGroup(const std::filesystem::path& name)
{
    return platform::canKeepOwnerAndGroup(finalTarget(name));
}

void removeLeftoversIn(const std::filesystem::path& folder,
                       const std::function<bool(const std::filesystem::path& target)>& isTarget)
{
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    // Names are gathered first and removed after the walk, so removal does not disturb the
    // directory iteration. An iteration error ends the walk with what was gathered so far.
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error))
        if (const auto target = targetOfTemporary(entry->path()); target && isTarget(*target))
            leftovers.push_back(entry->path());
    for (const auto& leftover : leftovers)
        platform::removeIfLeftover(leftover);
}

void removeLeftover(const std::filesystem::path& candidate) { platform::removeIfLeftover(candidate); }

void removeLeftovers(const std::filesystem::path& name)
{
    // Only temporaries of the final target are swept, since create names them after that target
    // and not after the link.
    const std::filesystem::path target = finalTarget(name);
    removeLeftoversIn(target.parent_path(), [&target](const std::filesystem::path& candidate) {
        return candidate.filename() == target.filename();
    });
}

void ignoreWriteSignals() { platform::ignoreWriteSignals(); }

} // namespace fileio
