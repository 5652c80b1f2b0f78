#pragma once

#include "leaguedb/reporter.h"

#include <fstream>
#include <string>
#include <string_view>

namespace leaguedb {

// A text output of the programs (a report, the lines export), opened for
// writing with truncation in text mode, so that each "\n" reaches the file as
// the platform's line end. A file that cannot be created, or that cannot be
// written whole, gets one problem line saying what that means.
class TextOutput {
public:
    // Creates or empties `name`; "NAME: cannot be created; LOST" when it cannot.
    TextOutput(std::string name, std::string_view lost, Reporter& reporter);

    bool isOpen() const { return stream_.is_open(); }
    std::ostream& stream() { return stream_; }

    // Closes the file once; "NAME: could not be written whole (disk full?)"
    // when what was written did not all reach it.
    void close();

private:
    std::string name_;
    Reporter& reporter_;
    std::ofstream stream_;
};

} // namespace leaguedb
