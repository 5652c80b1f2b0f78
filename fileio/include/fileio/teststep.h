#pragma once

// Named steps at which a test can catch a run, to do what another program or
// the operator might do right there (change a file, send a signal).

#include <string_view>

namespace fileio {

// When the environment variable LEAGUETOOLS_TEST_STOP_AT names `step`, the
// program stops itself there (SIGSTOP), as if suspended, until the test lets
// it go on (SIGCONT); the first time it comes there only. Otherwise, and
// always on Windows, it does nothing. The steps:
// - "reading NAME": the file NAME opened and its identity taken, no byte read
//   yet; every file a program reads comes there (the game's databases,
//   importlines.txt, a backup by its file name);
// - "flushed NAME": the new content of NAME whole on disk in its temporary
//   file, not yet in NAME's place;
// - gamesheet's "asking for the game id": its files loaded and checked, the
//   box score not yet begun;
// - the lines programs' "backup written" (the backup of TEAMS.DB flushed,
//   just before the last look at TEAMS.DB) and "backup kept" (the backup in
//   its place, TEAMS.DB not yet replaced).
void stopAtStep(std::string_view step);

} // namespace fileio
