/*
 * Keeps a folder of numbered backups of TEAMS.DB and numbered copies of edited exports, and parses
 * their names into numbers, dates and times. History lists the folder once on first use, caches
 * what it found and sorts it newest first, and reads each file's bytes only when a query needs
 * them. The update calls (kept, keptCopy, removed) keep that cache in step with the folder. A
 * backup is made in order: prepareBackupFolder, then prepareBackup (write a temporary file or
 * choose an existing backup to reuse), then commitBackup (give it a new numbered name), then
 * removeOldBackups. keepEditedExport runs the same steps for an edited export.
 */
#include "lines/backups.h"

#include "lines/linesformat.h"

#include "fileio/inputfile.h"
#include "fileio/replacement.h"
#include "fileio/system.h"
#include "leaguedb/teamdb.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>
#include <tuple>

namespace lines {

namespace {

// The two kinds of numbered file in the folder: the backups of TEAMS.DB and
// the kept copies of edited exports, each "PREFIX" NNNN-YYYYMMDD-HHMMSS "SUFFIX".
struct NumberedKind {
    std::string_view prefix;
    std::string_view suffix;
};
// The prefix check sets torn files ("torn-TEAMS-…") apart from this kind, so they are never listed
// as backups.
constexpr NumberedKind backupKind{"TEAMS-", ".DB"};
constexpr NumberedKind copyKind{"exportlines-", ".txt"};
constexpr std::size_t numberDigits = 4; // at the least
constexpr std::size_t dateDigits = 8;
constexpr std::size_t timeDigits = 6;
// At most 15 digits in a number group keeps numberOf well inside long long, which holds 18 digits
// without overflow.
constexpr std::size_t longestNumber = 15;

bool allDigits(std::string_view text)
{
    // An empty group is rejected, so a doubled, leading or trailing "-" in a name makes the whole
    // name fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long long numberOf(std::string_view digits)
{
    // Only called on runs of digits whose length the callers bound (15, 8, 6 or 9 digits), so the
    // sum cannot overflow.
    long long number = 0;
    for (char digit : digits)
        number = number * 10 + (digit - '0');
    return number;
}

// The name's groups of digits between the kind's prefix and suffix, split at
// "-"; nothing when anything else stands there.
std::optional<std::vector<std::string_view>> digitGroups(std::string_view name, const NumberedKind& kind)
{
    // The size check comes first, so the two substr calls never start past the end and the length
    // arithmetic cannot wrap.
    if (name.size() < kind.prefix.size() + kind.suffix.size() || name.substr(0, kind.prefix.size()) != kind.prefix ||
        name.substr(name.size() - kind.suffix.size()) != kind.suffix)
        return std::nullopt;
    // For "TEAMS-0012-A-B.DB" the rest is "0012-A-B", which splits into "0012", "A" and "B"; "A"
    // is not digits, so the name yields nothing.
    std::string_view rest = name.substr(kind.prefix.size(), name.size() - kind.prefix.size() - kind.suffix.size());
    std::vector<std::string_view> groups;
    for (std::size_t dash = rest.find('-'); dash != std::string_view::npos; dash = rest.find('-')) {
        groups.push_back(rest.substr(0, dash));
        rest.remove_prefix(dash + 1);
    }
    // The text after the last dash, or the whole rest when there is no dash, is the final group.
    groups.push_back(rest);
    if (!std::all_of(groups.begin(), groups.end(), allDigits))
        return std::nullopt;
    return groups;
}

// The name of the numbered form of its kind: NNNN-YYYYMMDD-HHMMSS.
bool isNumberedForm(const std::vector<std::string_view>& g)
{
    // The lower bound of four digits matches the zero padding in numberedName, and the upper bound
    // keeps numberOf in range.
    return g.size() == 3 && g[0].size() >= numberDigits && g[0].size() <= longestNumber && g[1].size() == dateDigits &&
           g[2].size() == timeDigits;
}

// TEAMS-NNNN-YYYYMMDD-HHMMSS.DB (N at least 4 digits), or the older
// TEAMS-YYYYMMDD-HHMMSS.DB and TEAMS-YYYYMMDD-HHMMSS-N.DB (N from 2, no
// leading zero); nothing for any other name.
std::optional<BackupFile> backupOfName(const std::filesystem::path& path)
{
    // It must outlive the groups: destroying it would leave every view dangling.
    const std::string name = path.filename().string(); // the groups are views into it
    const auto groups = digitGroups(name, backupKind);
    if (!groups)
        return std::nullopt;
    BackupFile backup;
    backup.path = path;
    const auto& g = *groups;
    // The numbered form is tried first. It cannot clash with the older three-group form: that
    // form's second group has six digits, and the numbered form's has eight.
    if (isNumberedForm(g)) {
        backup.numbered = true;
        backup.number = numberOf(g[0]);
        backup.date = numberOf(g[1]);
        backup.time = numberOf(g[2]);
        return backup;
    }
    // The two older forms: date and time, optionally followed by a count.
    if (g.size() < 2 || g.size() > 3 || g[0].size() != dateDigits || g[1].size() != timeDigits)
        return std::nullopt;
    backup.date = numberOf(g[0]);
    backup.time = numberOf(g[1]);
    if (g.size() == 3) {
        // A count with a leading zero, with more than nine digits, or below 2 is rejected, so each
        // count has a single spelling and fits when converted.
        if (g[2].front() == '0' || g[2].size() > 9 || numberOf(g[2]) < 2)
            return std::nullopt;
        backup.count = numberOf(g[2]);
    }
    return backup;
}

// The number of a kept copy's name, exportlines-NNNN-YYYYMMDD-HHMMSS.txt.
std::optional<long long> numberOfCopy(const std::filesystem::path& path)
{
    // Same lifetime rule as in backupOfName: the groups point into this string.
    const std::string name = path.filename().string(); // the groups are views into it
    const auto groups = digitGroups(name, copyKind);
    if (!groups || !isNumberedForm(*groups))
        return std::nullopt;
    return numberOf(groups->front());
}

bool newerFirst(const HistoryEntry& a, const HistoryEntry& b)
{
    // Comparing the tuples in order puts numbered backups ahead of older-form ones (true > false),
    // then orders by higher number, then date, time and count. Numbered 0003 therefore sorts
    // before 0002 whatever their dates.
    return std::tie(a.file.numbered, a.file.number, a.file.date, a.file.time, a.file.count) >
           std::tie(b.file.numbered, b.file.number, b.file.date, b.file.time, b.file.count);
}

std::string timeStamp(std::time_t now)
{
    // Local time is used, formatted as fifteen characters, which fit the 32-byte buffer with room
    // to spare.
    const std::tm local = fileio::localTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

std::filesystem::path numberedName(const NumberedKind& kind, long long number, std::time_t now)
{
    // The number is zero-padded to four digits (7 becomes "0007"); a longer number such as 12345
    // is left whole.
    std::string digits = std::to_string(number);
    if (digits.size() < numberDigits)
        digits.insert(0, numberDigits - digits.size(), '0');
    return backupFolder / (std::string(kind.prefix) + digits + "-" + timeStamp(now) + std::string(kind.suffix));
}

// A backup's bytes read whole, or why it is damaged.
BackupContent readBackup(const std::filesystem::path& path)
{
    BackupContent content;
    const fileio::InputContent read = fileio::readInputFile(path, fileio::ContentMode::binary);
    if (!read.content) {
        // The listing saw a regular file: one that the open or the read finds otherwise could not be looked at.
        content.damage = BackupContent::Damage::unreadable;
        content.why = read.why;
        return content;
    }
    const std::string& bytes = *read.content;
    // Anything above the largest 32-bit signed size is refused before it is copied into the byte
    // vector.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        content.damage = BackupContent::Damage::tooLarge;
        content.why = "is too large to be a TEAMS.DB";
        return content;
    }
    content.bytes.assign(bytes.begin(), bytes.end());
    // Both the byte count and the byte/bytes wording come from the actual size; for a single byte
    // the message reads "is 1 byte long; …".
    if (content.bytes.size() < leaguedb::teamsFileMinimumSize) {
        content.damage = BackupContent::Damage::tooShort;
        content.why = "is " + std::to_string(content.bytes.size()) + (content.bytes.size() == 1 ? " byte" : " bytes") +
                      " long; the " + std::to_string(leaguedb::teamCount) + " team records need " +
                      std::to_string(leaguedb::teamsFileMinimumSize);
    }
    return content;
}

bool sameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    // The four-iterator form also compares the lengths, so a prefix never counts as equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

bool isBackupName(const std::filesystem::path& path) { return backupOfName(path).has_value(); }

std::filesystem::path backupName(long long number, std::time_t now) { return numberedName(backupKind, number, now); }

std::filesystem::path tornTeamsName(std::time_t now, int attempt)
{
    // Attempt 0 gets no suffix and attempt 1 gets "-2", the same count convention that the older
    // backup names use.
    return backupFolder /
           ("torn-TEAMS-" + timeStamp(now) + (attempt > 0 ? "-" + std::to_string(attempt + 1) : "") + ".DB");
}

std::string backupNotKept(const std::string& why)
{
    return "the backup of TEAMS.DB could not be kept, so nothing was changed: " + why;
}

// ---- The history ----

void History::list()
{
    if (listed_)
        return;
    listed_ = true;
    std::error_code error;
    std::filesystem::directory_iterator entry(backupFolder, error);
    // increment(error) reports failures without throwing. The first failure ends the loop and
    // leaves error set for the check after it.
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (const auto target = fileio::targetOfTemporary(path)) {
            if (isBackupName(*target))
                leftovers_.push_back(path);
            else if (numberOfCopy(*target))
                copyLeftovers_.push_back(path);
            continue;
        }
        std::error_code looked;
        if (const auto number = numberOfCopy(path)) {
            // The highest copy number counts every matching name, even one that is not a regular
            // file, so a new number never collides with an existing name.
            highestCopy_ = std::max(highestCopy_, *number);
            if (entry->is_regular_file(looked))
                copies_.push_back({path, *number, std::nullopt, false});
            continue;
        }
        auto backup = backupOfName(path);
        if (!backup)
            continue;
        // Every name of the backup pattern is recorded for sameFileAs and for the highest number,
        // whatever kind of entry it is.
        patternNames_.push_back(path);
        if (backup->numbered)
            highestNumber_ = std::max(highestNumber_, backup->number);
        // A backup that cannot be looked at is passed over, and the folder is not read whole.
        const auto status = entry->symlink_status(looked);
        if (looked && !passedOver_)
            passedOver_ = {path, looked};
        if (!looked && std::filesystem::is_regular_file(status))
            entries_.push_back({*backup, std::nullopt});
    }
    // No folder, or a file in its place (which the folder's own check names), holds no backup.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        unread_ = error;
    // Sorted once here; kept and keptCopy sort again after each insertion.
    std::sort(entries_.begin(), entries_.end(), newerFirst);
    std::sort(copies_.begin(), copies_.end(), [](const KeptCopy& a, const KeptCopy& b) { return a.number > b.number; });
}

bool History::readWhole(fileio::Reporter& reporter)
{
    list();
    // The report goes out once per reporter, but every call returns the same verdict.
    if (!reporter.firstTime("the folder of backups read in part"))
        return !unread_ && !passedOver_;
    if (unread_)
        reporter.problem(backupFolder.string(), "could not be read whole, so a backup in it may have been passed "
                                                "over; nothing was changed: " +
                                                    fileio::reasonText(unread_));
    else if (passedOver_)
        reporter.problem(fileio::shownPath(passedOver_->first),
                         "could not be looked at, so it was passed over; nothing was changed: " +
                             fileio::reasonText(passedOver_->second));
    return !unread_ && !passedOver_;
}

// The reference and any entry pointer taken from it become stale after kept or removed, because
// those calls push, sort or erase entries_.
std::vector<HistoryEntry>& History::entries()
{
    list();
    return entries_;
}

const BackupContent& History::contentOf(HistoryEntry& entry)
{
    // Bytes are read at most once per entry, and a damaged result is cached like a good one.
    if (!entry.content)
        entry.content = readBackup(entry.file.path);
    return *entry.content;
}

long long History::nextNumber()
{
    list();
    // This counts every numbered name, including links and entries that could not be looked at.
    return highestNumber_ + 1;
}

HistoryEntry* History::holding(std::span<const std::uint8_t> bytes, fileio::Reporter& reporter)
{
    // Walks newest first and returns the first whole backup with the same bytes. Each unreadable
    // backup is reported at most once, then skipped.
    for (HistoryEntry& entry : entries()) {
        const BackupContent& content = contentOf(entry);
        if (content.unreadable() && reporter.firstTime("read " + entry.file.path.string()))
            reporter.problem(fileio::shownPath(entry.file.path),
                             "could not be read, so whether it holds the same bytes is not known and they are kept "
                             "again: " +
                                 content.why);
        if (content.whole() && sameBytes(content.bytes, bytes))
            return &entry;
    }
    return nullptr;
}

std::optional<std::filesystem::path> History::sameFileAs(const fileio::FileIdentity& teams)
{
    list();
    // Compares by file identity rather than by name, and checks every pattern name, not only the
    // regular files.
    for (const std::filesystem::path& path : patternNames_)
        if (const auto identity = fileio::identityOf(path); identity && identity->sameFile(teams))
            return path;
    return std::nullopt;
}

HistoryEntry* History::numbered(long long number)
{
    for (HistoryEntry& entry : entries())
        if (entry.file.numbered && entry.file.number == number)
            return &entry;
    return nullptr;
}

HistoryEntry* History::named(const std::string& fileName)
{
    for (HistoryEntry& entry : entries())
        if (entry.file.path.filename().string() == fileName)
            return &entry;
    return nullptr;
}

namespace {

// What lineexport writes for a TEAMS.DB content, with LF line ends and with CR LF.
bool isExportOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams)
{
    // The teams content is rendered with writeLinesText, and the file is accepted if it equals
    // that text exactly or the same text with each "\n" turned into "\r\n" ("a\nb\n" becomes
    // "a\r\nb\r\n").
    std::ostringstream text;
    lines::writeLinesText(leaguedb::FileBuffer(teams), text);
    std::string crlf;
    for (char c : text.str())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file == text.str() || file == crlf;
}

} // namespace

bool History::holdsExportOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams)
{
    // The current TEAMS.DB is tried first. Only when it does not match is every whole backup read
    // and compared.
    if (isExportOf(bytes, teams))
        return true;
    for (HistoryEntry& entry : entries()) {
        const BackupContent& content = contentOf(entry);
        if (content.whole() && isExportOf(bytes, content.bytes))
            return true;
    }
    return false;
}

std::vector<KeptCopy>& History::keptCopies()
{
    list();
    return copies_;
}

const std::vector<std::filesystem::path>& History::leftovers()
{
    list();
    return leftovers_;
}

const std::vector<std::filesystem::path>& History::copyLeftovers()
{
    list();
    return copyLeftovers_;
}

const std::optional<std::string>& History::bytesOf(KeptCopy& copy)
{
    if (!copy.read) {
        // A failed read is cached as nullopt with read set, so it is not tried again.
        copy.bytes = fileio::readInputFile(copy.path, fileio::ContentMode::binary).content;
        copy.read = true;
    }
    return copy.bytes;
}

long long History::nextCopyNumber()
{
    list();
    return highestCopy_ + 1;
}

void History::kept(const std::filesystem::path& from, const BackupFile& now, std::span<const std::uint8_t> bytes)
{
    // An empty from means a newly written file; otherwise from is the reused backup that was
    // renamed to now.path.
    const auto reused = std::find_if(entries_.begin(), entries_.end(),
                                     [&from](const HistoryEntry& entry) { return entry.file.path == from; });
    if (!from.empty() && reused != entries_.end()) {
        // The reused entry keeps its cached content, since only its name changed.
        reused->file = now;
    } else {
        BackupContent content;
        content.bytes.assign(bytes.begin(), bytes.end());
        entries_.push_back({now, std::move(content)});
    }
    // The old name is swapped for the new one in place, and the new name is added if it is not
    // already there.
    std::replace(patternNames_.begin(), patternNames_.end(), from, now.path);
    if (from.empty() || std::find(patternNames_.begin(), patternNames_.end(), now.path) == patternNames_.end())
        patternNames_.push_back(now.path);
    if (now.numbered)
        highestNumber_ = std::max(highestNumber_, now.number);
    // Sorting again puts the renamed or new backup at its place among the numbered ones.
    std::sort(entries_.begin(), entries_.end(), newerFirst);
}

void History::keptCopy(const std::filesystem::path& path, long long number, std::string bytes)
{
    // read is set and the bytes are stored, so bytesOf never reads this copy from disk.
    copies_.insert(copies_.begin(), {path, number, std::move(bytes), true});
    highestCopy_ = std::max(highestCopy_, number);
    std::sort(copies_.begin(), copies_.end(), [](const KeptCopy& a, const KeptCopy& b) { return a.number > b.number; });
}

void History::removed(const std::filesystem::path& path)
{
    // One call serves both backups and copies: the path is erased from whichever list holds it.
    std::erase_if(entries_, [&path](const HistoryEntry& entry) { return entry.file.path == path; });
    std::erase_if(copies_, [&path](const KeptCopy& copy) { return copy.path == path; });
    std::erase(patternNames_, path);
}

// ---- Keeping ----

bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter, std::string (*notKept)(const std::string& why))
{
    // This local name shadows the namespace-level backupNotKept, so every message below uses the
    // caller's wording.
    const auto backupNotKept = notKept;
    const std::string folder = backupFolder.string();
    std::error_code error;
    // A link to a folder (the backups kept on another disk) is followed; a
    // file, or a link that leads to no folder, stands in the way.
    const auto standing = std::filesystem::symlink_status(backupFolder, error);
    const bool isLink = std::filesystem::is_symlink(standing);
    // A link whose target is missing gives a status that is not a directory, so it is reported as
    // a link that leads to no folder.
    if (std::filesystem::exists(standing) &&
        !std::filesystem::is_directory(std::filesystem::status(backupFolder, error))) {
        reporter.problem(folder, backupNotKept(std::string(isLink ? "a link that leads to no folder" : "a file") +
                                               " stands where the folder of backups goes"));
        return false;
    }
    if (!std::filesystem::exists(standing)) {
        // In check mode nothing is made; the only test is whether the parent would allow the
        // folder to be created.
        if (use == FolderUse::check) {
            if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder.parent_path())) {
                reporter.problem(folder, backupNotKept("the folder cannot be made: " + fileio::reasonText(refused)));
                return false;
            }
            return true;
        }
        std::filesystem::create_directory(backupFolder, error);
        if (error) {
            reporter.problem(folder, backupNotKept("the folder cannot be made: " + fileio::reasonText(error)));
            return false;
        }
        // The new folder's name lasts a power cut only once the folder that holds it is flushed.
        if (const std::error_code flushed = fileio::flushFolder(
                backupFolder.parent_path().empty() ? std::filesystem::path(".") : backupFolder.parent_path())) {
            reporter.problem(
                folder, backupNotKept("the new folder could not be flushed to disk: " + fileio::reasonText(flushed)));
            return false;
        }
        return true;
    }
    // For a folder that already exists, the check is that new files can be created in it.
    if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder)) {
        reporter.problem(folder, backupNotKept(fileio::reasonText(refused)));
        return false;
    }
    return true;
}

std::filesystem::path KeptBackup::nameFor(int attempt) const
{
    // A numbered attempt moves the number up: with number 12, attempt 2 names backup 0014 with the
    // same time stamp.
    return torn ? tornTeamsName(now, attempt) : backupName(number + attempt, now);
}

bool prepareBackup(History& history, std::span<const std::uint8_t> asLoaded, const std::filesystem::path& teamsName,
                   KeptBackup& backup, bool on, fileio::Reporter& reporter)
{
    // One time stamp serves every naming attempt for this backup.
    backup.now = std::time(nullptr);
    if (!backup.torn) {
        // A number below one passed over would put the new backup among the old.
        if (!history.readWhole(reporter))
            return false;
        backup.number = history.nextNumber();
        // If an existing backup already holds the loaded bytes, nothing is written. Its path is
        // recorded so that commitBackup renames it as the newest.
        if (const HistoryEntry* same = history.holding(asLoaded, reporter)) {
            backup.reused = same->file.path;
            return true;
        }
    }
    // With on false, the number and any reuse are settled, but no file is written.
    if (!on)
        return true;
    // The temporary is created under the first candidate name; writing it reports against the
    // backup folder and leaves nothing committed.
    fileio::FileReplacement& file = backup.written.emplace(backup.nameFor(0));
    std::error_code error = file.create(fileio::ContentMode::binary);
    if (!error)
        error = fileio::fillNewFile(file, asLoaded, teamsName).error;
    if (error)
        reporter.problem(backupFolder.string(), backupNotKept(fileio::reasonText(error)));
    return !error;
}

bool commitBackup(History& history, KeptBackup& backup, std::span<const std::uint8_t> asLoaded,
                  fileio::Reporter& reporter)
{
    const auto nameFor = [&backup](int attempt) { return backup.nameFor(attempt); };
    fileio::Renamed kept;
    if (backup.written) {
        // The written temporary gets a new name, trying the next attempt's name when one is taken.
        // An empty name marks that it was not committed.
        const fileio::Commit commit = backup.written->commitAsNew(nameFor);
        kept = {commit.replaced ? backup.written->target() : std::filesystem::path(), commit.error};
    } else {
        // The reused backup is moved to a fresh numbered name, so the same bytes are not stored
        // twice.
        kept = fileio::renameAsNew(backup.reused, nameFor);
    }
    if (kept.name.empty()) {
        reporter.problem(backupFolder.string(), backupNotKept(fileio::reasonText(kept.error)));
        return false;
    }
    backup.kept = kept.name;
    // Torn names do not parse as backups, so a torn backup is never added to the history.
    if (const auto file = backupOfName(kept.name))
        history.kept(backup.reused, *file, asLoaded);
    // A flush error after a successful rename is reported, but the backup still counts as kept.
    if (kept.error)
        reporter.problem(fileio::shownPath(kept.name),
                         "was kept, but its folder could not be flushed to disk: " + fileio::reasonText(kept.error));
    return true;
}

void removeOldBackups(History& history, const std::filesystem::path& kept, fileio::Reporter& reporter)
{
    // Counts whole backups from newest to oldest, plus the one just kept. Damaged or unreadable
    // backups are skipped: they are never counted or removed. Example with backupsKept at ten:
    // twelve whole backups and one damaged lose the two oldest whole ones.
    std::size_t whole = 0;
    std::vector<std::filesystem::path> beyond;
    for (HistoryEntry& entry : history.entries()) {
        const std::filesystem::path& path = entry.file.path;
        if (path != kept) {
            // A damaged backup is never removed, nor one that could not be read to tell.
            const BackupContent& content = history.contentOf(entry);
            if (content.unreadable() && reporter.firstTime("read " + path.string()))
                reporter.problem(fileio::shownPath(path), "could not be read, so it was not removed: " + content.why);
            if (!content.whole())
                continue;
        }
        // The just-kept backup is always counted and never removed.
        if (++whole > backupsKept && path != kept)
            beyond.push_back(path);
    }
    // Paths are collected first because history.removed erases from the entries being walked.
    for (const std::filesystem::path& path : beyond) {
        std::error_code error;
        std::filesystem::remove(path, error);
        if (error) {
            reporter.problem(path.string(), "an old backup could not be removed: " + fileio::reasonText(error));
            continue;
        }
        history.removed(path);
        reporter.notice(fileio::shownPath(path), "was removed, the oldest backup of TEAMS.DB, to keep the ten newest");
    }
}

namespace {

std::string editedExportNotKept(const std::string& why)
{
    return "the edited exportlines.txt could not be kept, so it was left as it is and no export was written: " + why;
}

// The kept copies of edited exports beyond the ten newest (by number) are
// removed, each named: no copy is lost without a word.
void removeOldCopies(History& history, fileio::Reporter& reporter)
{
    // copies is a reference into the history, and removed erases from it, so the paths are
    // gathered before anything is deleted.
    std::vector<std::filesystem::path> beyond;
    const std::vector<KeptCopy>& copies = history.keptCopies();
    // Copies are sorted by descending number, so every index from backupsKept onward is an older
    // copy.
    for (std::size_t at = backupsKept; at < copies.size(); ++at)
        beyond.push_back(copies[at].path);
    for (const std::filesystem::path& path : beyond) {
        std::error_code error;
        std::filesystem::remove(path, error);
        if (error) {
            reporter.problem(fileio::shownPath(path),
                             "an old copy of an edited export could not be removed: " + fileio::reasonText(error));
            continue;
        }
        history.removed(path);
        reporter.notice(fileio::shownPath(path),
                        "was removed, the oldest kept copy of an edited exportlines.txt, to keep the ten newest");
    }
}

} // namespace

std::optional<std::filesystem::path> keepEditedExport(History& history, std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& original, fileio::Reporter& reporter)
{
    // The order matters. The folder must exist, then the whole listing is needed so the new number
    // is above every name, then leftovers go, then a duplicate is looked for, and only then is a
    // copy written.
    if (!prepareBackupFolder(FolderUse::make, reporter, editedExportNotKept))
        return std::nullopt;
    // The copy's number is one higher than any before.
    if (!history.readWhole(reporter))
        return std::nullopt;
    // What a run that ended outright left of its copy goes first.
    for (const std::filesystem::path& leftover : history.copyLeftovers())
        fileio::removeLeftover(leftover);
    // A copy kept already (by a run that ended before its export) is not kept twice.
    for (KeptCopy& copy : history.keptCopies()) {
        const std::optional<std::string>& kept = history.bytesOf(copy);
        // An earlier copy with identical bytes is returned as the kept copy, and nothing new is
        // written.
        if (kept && sameBytes(std::span(reinterpret_cast<const std::uint8_t*>(kept->data()), kept->size()), bytes))
            return copy.path;
    }
    const long long number = history.nextCopyNumber();
    const std::time_t now = std::time(nullptr);
    // Each retry moves the number up while keeping the same time stamp, as the backups' nameFor
    // does.
    const auto nameFor = [&](int attempt) { return numberedName(copyKind, number + attempt, now); };
    const fileio::WholeFileWritten copy =
        fileio::writeWholeFile(nameFor(0), bytes, {.accessOf = original, .newName = nameFor});
    if (!copy.written) {
        reporter.problem(backupFolder.string(), editedExportNotKept(fileio::reasonText(copy.error)));
        return std::nullopt;
    }
    if (copy.error)
        reporter.problem(fileio::shownPath(copy.name),
                         "was kept, but its folder could not be flushed to disk: " + fileio::reasonText(copy.error));
    // The name finally used may carry a number above the first candidate, so the number is read
    // back from it, with the planned number as a fallback.
    history.keptCopy(copy.name, numberOfCopy(copy.name).value_or(number),
                     std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    removeOldCopies(history, reporter);
    return copy.name;
}

} // namespace lines
