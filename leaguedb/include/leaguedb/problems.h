#pragma once

// The problem lines about damaged files, written in one place for every
// program, so that the same damage is always told in the same words.

#include "leaguedb/bytereader.h"
#include "fileio/reporter.h"

#include <cstddef>
#include <string_view>

namespace leaguedb {

// True when a file of `size` bytes holds at least `minimum`. Otherwise one
// line, "FILE: the file is SIZE bytes long; NEEDS MINIMUM", followed by
// "; CONSEQUENCE" when a consequence is given.
bool checkFileSize(std::size_t size, std::string_view file, std::size_t minimum, std::string_view needs,
                   fileio::Reporter& reporter, std::string_view consequence = {});

// One line about a record that the end of its file cuts short, once the
// record's reader has failed. For a record of fixed size: "FILE: RECORD is cut
// short by the end of the file (N of its SIZE bytes are there); CONSEQUENCE";
// for one that runs on to a NUL byte: "FILE: RECORD runs past the end of the
// file (FILE SIZE bytes); CONSEQUENCE".
void reportCutShort(fileio::Reporter& reporter, std::string_view file, std::string_view record,
                    const RecordReader& reader, std::string_view consequence);

} // namespace leaguedb
