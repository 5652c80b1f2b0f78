/*
 * Keeps a record beside a file, under its name with .writing appended, of the content the file
 * held and the content being written into it in place. Each content is kept as a size and one
 * FNV-1a hash per 512-byte slice. recordInPlaceWrite writes the record, and removeInPlaceRecord
 * deletes it and flushes its folder. While a record remains, findInPlaceWrite hashes the file's
 * current content the same way and tells whether the write finished, never began, was torn with
 * every slice either old or new, or was followed by other writes. The record's lines are a title,
 * a note, then the old and new contents in hexadecimal.
 */
#include "fileio/inplacewrite.h"

#include "fileio/inputfile.h"
#include "fileio/replacement.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

namespace fileio {

namespace {

constexpr std::size_t sliceSize = 512;
constexpr std::string_view recordEnding = ".writing";
constexpr std::string_view recordTitle = "in-place write";

// FNV-1a, 64 bits: enough to tell one content from another, not a secret.
std::uint64_t hashOf(std::span<const std::uint8_t> bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A content as the record holds it: its size and the hash of each slice.
struct Content {
    std::size_t size = 0;
    std::vector<std::uint64_t> slices;
};

Content contentOf(std::span<const std::uint8_t> bytes)
{
    Content content{bytes.size(), {}};
    // A 1200-byte content gives three slices: bytes 0 to 511, 512 to 1023 and 1024 to 1199. An
    // empty content gives none.
    for (std::size_t at = 0; at < bytes.size(); at += sliceSize)
        content.slices.push_back(hashOf(bytes.subspan(at, std::min(sliceSize, bytes.size() - at))));
    return content;
}

void writeContent(std::ostream& out, std::string_view which, const Content& content)
{
    out << which << ' ' << content.size;
    for (const std::uint64_t slice : content.slices)
        out << ' ' << std::hex << slice << std::dec;
    out << '\n';
}

bool readContent(std::istream& in, std::string_view which, Content& content)
{
    std::string line;
    if (!std::getline(in, line))
        return false;
    std::istringstream fields(line);
    std::string name;
    // The line must start with the expected word, old or new, followed by the size.
    if (!(fields >> name >> content.size) || name != which)
        return false;
    for (std::string slice; fields >> slice;) {
        std::uint64_t hash = 0;
        const auto [end, error] = std::from_chars(slice.data(), slice.data() + slice.size(), hash, 16);
        if (error != std::errc() || end != slice.data() + slice.size())
            return false;
        content.slices.push_back(hash);
    }
    // A hash count that does not fit the size rejects the line: 1200 bytes need (1200 + 511) / 512
    // = 3 hashes, and 0 bytes need none.
    return content.slices.size() == (content.size + sliceSize - 1) / sliceSize;
}

} // namespace

std::filesystem::path inPlaceRecordOf(const std::filesystem::path& name)
{
    // Appends to the whole name, so data.txt gives data.txt.writing.
    return std::filesystem::path(name).concat(recordEnding);
}

std::error_code recordInPlaceWrite(const std::filesystem::path& name, std::string_view note,
                                   std::span<const std::uint8_t> old, std::span<const std::uint8_t> now)
{
    std::ostringstream text;
    text << recordTitle << " of " << name.filename().string() << '\n' << "note " << note << '\n';
    writeContent(text, "old", contentOf(old));
    writeContent(text, "new", contentOf(now));
    const std::string bytes = text.str();
    // The record stands beside the name: a link's target is not followed.
    return writeWholeFile(inPlaceRecordOf(name),
                          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        .error;
}

std::error_code removeInPlaceRecord(const std::filesystem::path& name)
{
    std::error_code error;
    std::filesystem::remove(inPlaceRecordOf(name), error);
    if (error)
        return error;
    const std::filesystem::path folder = name.parent_path();
    return flushFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

InPlaceFinding findInPlaceWrite(const std::filesystem::path& name)
{
    InPlaceFinding finding;
    std::error_code error;
    // The record's name is looked at without following a link, so a link standing at that name
    // counts as a record.
    if (!std::filesystem::exists(std::filesystem::symlink_status(inPlaceRecordOf(name), error))) {
        finding.stage = InPlaceStage::noRecord;
        return finding;
    }
    const InputContent record = readInputFile(inPlaceRecordOf(name), ContentMode::binary);
    std::istringstream lines(record.content.value_or(""));
    std::string title;
    std::string note;
    Content old;
    Content now;
    const bool readable = record.content && std::getline(lines, title) && title.rfind(recordTitle, 0) == 0 &&
                          std::getline(lines, note) && note.rfind("note ", 0) == 0 && readContent(lines, "old", old) &&
                          readContent(lines, "new", now);
    if (!record.content) {
        finding.stage = InPlaceStage::unreadable;
        finding.error = std::make_error_code(std::errc::io_error);
        return finding;
    }
    // A record that is no such record was not written by a run: whatever the file holds, it tells nothing.
    if (!readable) {
        finding.stage = InPlaceStage::writtenSince;
        return finding;
    }
    finding.note = note.substr(5);
    const InputContent file = readInputFile(finalTarget(name), ContentMode::binary);
    if (!file.content) {
        // A file that is gone since the record was written counts as written since; any other
        // failure to read it is unreadable, with an I/O error.
        finding.stage = file.notFound ? InPlaceStage::writtenSince : InPlaceStage::unreadable;
        if (!file.notFound)
            finding.error = std::make_error_code(std::errc::io_error);
        return finding;
    }
    const std::string& text = *file.content;
    const Content is = contentOf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    const auto same = [&is](const Content& other) { return is.size == other.size && is.slices == other.slices; };
    // The new content is checked before the old, so when the two are equal the write counts as
    // finished.
    if (same(now)) {
        finding.stage = InPlaceStage::finished;
        return finding;
    }
    if (same(old)) {
        finding.stage = InPlaceStage::notBegun;
        return finding;
    }
    // Torn: as long as the old or the new, and every slice the one's or the other's at its place.
    const bool sized = is.size == old.size || is.size == now.size;
    bool slices = sized;
    for (std::size_t slice = 0; slices && slice < is.slices.size(); ++slice) {
        // The current slice's length is 512, except for a shorter last slice. matches compares it
        // with the other content's slice at the same place, and its first test keeps other.size -
        // slice * 512 from going below zero.
        const std::size_t length = std::min(sliceSize, is.size - slice * sliceSize);
        const auto matches = [&](const Content& other) {
            return slice < other.slices.size() && std::min(sliceSize, other.size - slice * sliceSize) == length &&
                   other.slices[slice] == is.slices[slice];
        };
        slices = matches(old) || matches(now);
    }
    // A size matching neither content, or any slice that matches neither at its place, means the
    // file was written since.
    finding.stage = slices ? InPlaceStage::torn : InPlaceStage::writtenSince;
    return finding;
}

} // namespace fileio
