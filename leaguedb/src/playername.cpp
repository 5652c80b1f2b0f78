#include "leaguedb/playername.h"

#include "leaguedb/teamdb.h"

namespace leaguedb {

std::optional<PlayerNameView> NameRecord::nameView() const
{
    const auto first = keys_.nulEndedView(keyOffset_ + firstNameOffset);
    const auto last = keys_.nulEndedView(keyOffset_ + lastNameOffset);
    if (!first || !last)
        return std::nullopt;
    return PlayerNameView{*first, *last};
}

std::optional<PlayerName> NameRecord::name() const
{
    const auto view = nameView();
    if (!view)
        return std::nullopt;
    return PlayerName{std::string(view->first), std::string(view->last)};
}

std::optional<PlayerNameView> lookupPlayerNameView(const FileBuffer& teams, const FileBuffer& keys, int team,
                                                   std::size_t slotOffset)
{
    const auto keyOffset = rosterKeyOffset(teams, team, slotOffset);
    if (!keyOffset)
        return std::nullopt;
    return NameRecord(keys, *keyOffset).nameView();
}

std::optional<PlayerName> lookupPlayerName(const FileBuffer& teams, const FileBuffer& keys, int team,
                                           std::size_t slotOffset)
{
    const auto view = lookupPlayerNameView(teams, keys, team, slotOffset);
    if (!view)
        return std::nullopt;
    return PlayerName{std::string(view->first), std::string(view->last)};
}

} // namespace leaguedb
