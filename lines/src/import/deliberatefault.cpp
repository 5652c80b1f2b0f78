// Built only with LEAGUE_DELIBERATE_FAULTS (deliberatefault.h).
#include "deliberatefault.h"

#include <cstdlib>
#include <string>

namespace lines::importing {

bool faultPutBack(std::string_view name)
{
    // Read once, on the first call, and kept for the whole run, so a later change to the variable
    // is not seen.
    static const std::string putBack = [] {
        const char* named = std::getenv("LEAGUETOOLS_DELIBERATE_FAULT");
        return std::string(named ? named : "");
    }();
    // An unset or empty variable puts back no fault, even for an empty name.
    return !putBack.empty() && putBack == name;
}

} // namespace lines::importing
