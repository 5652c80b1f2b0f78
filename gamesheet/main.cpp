#include "gamesheet/gamesheet.h"
#include "leaguedb/filebuffer.h"

#include <iostream>

int main()
{
    leaguedb::ignoreFileSizeSignal();
    return gamesheet::runGameSheet(std::cin);
}
