#pragma once

#include <functional>
#include <string_view>

namespace leaguedb {

// Runs a program's steps inside the last guards, so that every run ends with
// a clear word: the write signals are ignored, anything that still escapes the
// steps is reported as one line with exit status 1 (never an abort), and
// standard output is checked at the end as coreutils' close_stdout does: a
// console write that failed (a full disk, a closed pipe) gives one line and
// exit status 1. Returns the exit status.
int runGuarded(std::string_view program, const std::function<int()>& steps);

} // namespace leaguedb
