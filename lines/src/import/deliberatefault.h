#pragma once

// The check that the edit fuzzer finds each class of wrong store: a build
// with LEAGUE_DELIBERATE_FAULTS (the fuzz build alone) can put back, one at a
// time, the wrong store a rule of the reading guards against, named by the
// environment variable LEAGUETOOLS_DELIBERATE_FAULT. Every other build
// holds no trace of it: the rule is always on.

#include <string_view>

namespace lines::importing {

#ifdef LEAGUE_DELIBERATE_FAULTS
// Whether the fault `name` is put back in this run.
bool faultPutBack(std::string_view name);
#else
constexpr bool faultPutBack(std::string_view) { return false; }
#endif

} // namespace lines::importing
