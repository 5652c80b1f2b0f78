#pragma once

// A file written in place (where a new file in its place would lose what it
// carries: other hard links, an owner the user cannot give) is not written
// whole or not at all: a power cut part way leaves some of its new bytes over
// the old. So before the first byte is written, a record beside it says what
// the write is (the old content and the new, by their sizes and the hashes of
// each 512-byte slice) and is flushed to disk with its folder; it is removed
// once the write is on disk. The next run that finds the record can tell how
// far the write got, and so whether the file is torn.
//
// The calling sequence:
//   recordInPlaceWrite(name, note, old, now)   the record, whole and on disk
//   writeInPlace(name, now)                   (replacement.h)
//   removeInPlaceRecord(name)                 once the write is on disk

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace fileio {

// The record stands beside the name (beside the link, where the name is one):
// "NAME.writing".
std::filesystem::path inPlaceRecordOf(const std::filesystem::path& name);

// Writes the record whole and flushes it with its folder; `note` tells people
// where the old content is kept.
std::error_code recordInPlaceWrite(const std::filesystem::path& name, std::string_view note,
                                   std::span<const std::uint8_t> old, std::span<const std::uint8_t> now);

// Removes the record and flushes its folder.
std::error_code removeInPlaceRecord(const std::filesystem::path& name);

// How far an in-place write that left its record got, by what the file holds
// now: no record; finished (the new content whole); not begun (the old
// content whole); torn (every slice the old's or the new's, some of each);
// written since (anything else: another program wrote the file after);
// unreadable (the record or the file could not be read: `error` says why).
enum class InPlaceStage { noRecord, finished, notBegun, torn, writtenSince, unreadable };
struct InPlaceFinding {
    InPlaceStage stage = InPlaceStage::noRecord;
    std::string note; // the record's note
    std::error_code error;
};
InPlaceFinding findInPlaceWrite(const std::filesystem::path& name);

} // namespace fileio
