#include "leaguedb/textoutput.h"

#include <utility>

namespace leaguedb {

TextOutput::TextOutput(std::string name, std::string_view lost, Reporter& reporter)
    : name_(std::move(name)), reporter_(reporter), stream_(name_, std::ios::out | std::ios::trunc)
{
    if (!stream_)
        reporter_.problem(name_, "cannot be created; " + std::string(lost));
}

void TextOutput::close()
{
    if (!stream_.is_open())
        return;
    stream_.close();
    if (stream_.fail())
        reporter_.problem(name_, "could not be written whole (disk full?)");
}

} // namespace leaguedb
