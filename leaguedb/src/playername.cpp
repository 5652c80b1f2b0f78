#include "leaguedb/playername.h"

#include "leaguedb/teamdb.h"

namespace leaguedb {

std::optional<PlayerName> NameRecord::name() const
{
    auto first = keys_.nulEndedText(keyOffset_ + firstNameOffset);
    auto last = keys_.nulEndedText(keyOffset_ + lastNameOffset);
    if (!first || !last)
        return std::nullopt;
    return PlayerName{std::move(*first), std::move(*last)};
}

std::optional<PlayerName> lookupPlayerName(const FileBuffer& teams, const FileBuffer& keys, int team,
                                           std::size_t slotOffset)
{
    const auto keyOffset = rosterKeyOffset(teams, team, slotOffset);
    if (!keyOffset)
        return std::nullopt;
    return NameRecord(keys, *keyOffset).name();
}

} // namespace leaguedb
