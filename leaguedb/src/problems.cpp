/*
 * Builds the shared problem lines for a file that is too small and for a record cut short, each
 * passed to the reporter as one problem under the file's name.
 */
#include "leaguedb/problems.h"

#include <string>

namespace leaguedb {

bool checkFileSize(std::size_t size, std::string_view file, std::size_t minimum, std::string_view needs,
                   fileio::Reporter& reporter, std::string_view consequence)
{
    if (size >= minimum)
        return true;
    // Example: size 100, needs "needs at least", minimum 19344 and no consequence give "the file
    // is 100 bytes long; needs at least 19344".
    std::string line = "the file is " + std::to_string(size) + " bytes long; ";
    line.append(needs).append(" ").append(std::to_string(minimum));
    if (!consequence.empty())
        line.append("; ").append(consequence);
    reporter.problem(file, line);
    return false;
}

void reportCutShort(fileio::Reporter& reporter, std::string_view file, std::string_view record,
                    const RecordReader& reader, std::string_view consequence)
{
    std::string line(record);
    // A reader size of zero marks a record with no fixed size (one that runs on to a NUL byte), so
    // the line gives the file's size instead of a count of the record's bytes.
    if (reader.size() != 0)
        line += " is cut short by the end of the file (" + std::to_string(reader.bytesThere()) + " of its " +
                std::to_string(reader.size()) + " bytes are there); ";
    else
        line += " runs past the end of the file (" + std::to_string(reader.fileSize()) + " bytes); ";
    line.append(consequence);
    reporter.problem(file, line);
}

} // namespace leaguedb
