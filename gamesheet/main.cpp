#include "gamesheet/gamesheet.h"
#include "leaguedb/programguard.h"

#include <iostream>

int main()
{
    return leaguedb::runGuarded("gamesheet", [] { return gamesheet::runGameSheet(std::cin); });
}
