// The checked reader and file loading: what the end-to-end runs cannot reach.

#include "leaguedb/bytereader.h"
#include "leaguedb/filebuffer.h"
#include "leaguedb/playername.h"
#include "fileio/reporter.h"
#include "leaguedb/teamdb.h"
#include "programrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

using namespace std::string_literals;
using leaguedb::ByteReader;

namespace {

TEST(ByteReader, ReadsThatDoNotFitGiveNothing)
{
    // Six bytes, offsets 0 to 5: a little-endian 16-bit value, then 'A', 'b', a NUL and 'C', so
    // each read below either fits inside them or returns nullopt.
    const std::vector<std::uint8_t> bytes{0x34, 0x12, 'A', 'b', 0, 'C'};
    const ByteReader reader(bytes);
    // Little-endian: the low byte 0x34 comes first, so bytes 34 12 read as 0x1234.
    EXPECT_EQ(reader.u16le(0), 0x1234);
    EXPECT_EQ(reader.u16le(5), std::nullopt); // one byte left
    EXPECT_EQ(reader.u8(6), std::nullopt);
    // An offset of SIZE_MAX plus the read's width would wrap to a small number, so a check that
    // added them would pass here.
    EXPECT_EQ(reader.u8(std::numeric_limits<std::size_t>::max()), std::nullopt);
    EXPECT_FALSE(reader.covers(2, std::numeric_limits<std::size_t>::max())); // no wrap-around
    // The s suffix keeps the embedded NUL; the read copies exactly bytes 3 to 5 and does not stop
    // at the NUL.
    EXPECT_EQ(reader.fixedText(3, 3), "b\0C"s);
    EXPECT_EQ(reader.fixedText(4, 3), std::nullopt);
    // From offset 2 the NUL at offset 4 ends the view after "Ab"; from offset 4 the NUL comes
    // first, so the view is empty.
    EXPECT_EQ(reader.nulEndedView(2), "Ab");
    EXPECT_EQ(reader.nulEndedView(4), "");
    EXPECT_EQ(reader.nulEndedView(5), std::nullopt); // no NUL before the end
    EXPECT_EQ(reader.nulEndedView(7), std::nullopt);
    // A 4-byte record at offset 2 covers offsets 2 to 5, the last of the six bytes.
    const auto lastFour = reader.fixedRecord<4>(2); // ends at the last byte
    ASSERT_TRUE(lastFour);
    EXPECT_EQ(lastFour->u8<0>(), 'A');
    EXPECT_EQ(lastFour->u8<3>(), 'C');
    EXPECT_FALSE(reader.fixedRecord<4>(3)); // one byte short
    EXPECT_FALSE(reader.fixedRecord<1>(6));
    EXPECT_FALSE(reader.fixedRecord<2>(std::numeric_limits<std::size_t>::max()));
}

TEST(TeamDatabase, AccessorsStayInsideTheTwentySixRecords)
{
    // A zero-filled buffer of exactly the minimum size for the 26 team records of 744 bytes each
    // (offsets 0 to 19343).
    leaguedb::FileBuffer teams(std::vector<std::uint8_t>(leaguedb::teamsFileMinimumSize, 0));
    // Two bytes inside team 4's record (744 * 4 = 2976), stored as 34 12 so that reading them
    // little-endian gives 4660.
    ASSERT_TRUE(teams.storeByte(744 * 4 + 76 + 4 * 25, 0x34));
    ASSERT_TRUE(teams.storeByte(744 * 4 + 76 + 4 * 25 + 1, 0x12));
    EXPECT_EQ(leaguedb::rosterKeyOffset(teams, 4, leaguedb::goalieSlotOffset(0)), 4660);
    // Teams are numbered 0 to 25, so team 26 and team -1 fall outside the records and return
    // nullopt.
    EXPECT_EQ(leaguedb::rosterKeyOffset(teams, 26, 76), std::nullopt);
    EXPECT_EQ(leaguedb::teamAbbreviation(teams, -1), std::nullopt);
    // Team 25's lines block starts 188 bytes into its record, so its byte 47 lies at 744 * 25 +
    // 188 + 47 = 18835; index 48 would be past the 48-byte block.
    EXPECT_TRUE(leaguedb::storeLinesBlockByte(teams, 25, 47, 9));
    EXPECT_EQ(teams.reader().u8(18835), 9);
    EXPECT_FALSE(leaguedb::storeLinesBlockByte(teams, 25, 48, 9));
}

TEST(PlayerName, FirstNameRunsOnWithoutItsNul)
{
    // The expected names show the first name's field running from offset 3 to 18 and the last name
    // starting at offset 19.
    std::vector<std::uint8_t> keys(40, 0);
    const std::string first = "ABCDEFGHIJKLMNOP"; // 16 bytes: no NUL before offset 19
    for (std::size_t i = 0; i < first.size(); ++i)
        keys.at(3 + i) = static_cast<std::uint8_t>(first[i]);
    // 'Q' and 0xE9 begin the last name; the zero at offset 21 ends it, and with no NUL in its own
    // field the first name's read runs on through them to that same zero.
    keys.at(19) = 'Q';
    keys.at(20) = 0xE9;
    const leaguedb::FileBuffer keysFile(keys);
    leaguedb::RecordReader record = leaguedb::nameRecordReader(keysFile, 0);
    const auto read = leaguedb::readNameRecord(record);
    ASSERT_TRUE(read);
    const auto* name = &read->name;
    EXPECT_EQ(name->first, "ABCDEFGHIJKLMNOPQ\xE9");
    EXPECT_EQ(name->last, "Q\xE9");
}

TEST(FileLoading, SizeKeepsThePositionAndEmptyFilesLoad)
{
    testsupport::TempFolder folder;
    testsupport::writeFile(folder.data() / "TEN", "0123456789");
    testsupport::writeFile(folder.data() / "EMPTY", "");
    std::FILE* stream = std::fopen((folder.data() / "TEN").string().c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    // The size is asked with the position at 4, and the following check shows that the position is
    // still 4 afterwards.
    std::fseek(stream, 4, SEEK_SET);
    EXPECT_EQ(leaguedb::getFileSize(stream), 10);
    EXPECT_EQ(std::ftell(stream), 4);
    std::fclose(stream);

    std::ostringstream console;
    std::ostringstream errors;
    fileio::Reporter reporter("test", console, errors);
    const auto empty = leaguedb::readWholeFile(folder.data() / "EMPTY", "no", "yes", reporter);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes.empty());
    // An empty file still loads: the result holds no bytes but keeps an open stream.
    EXPECT_NE(empty->stream, nullptr);
    // A folder opens on some systems but cannot be read as a file.
    const auto folderAsFile = leaguedb::readWholeFile(folder.data(), "no", "yes", reporter);
    // Either the folder is refused or it loads as no bytes; neither case may produce content.
    EXPECT_FALSE(folderAsFile && !folderAsFile->bytes.empty());
    EXPECT_EQ(console.str().substr(0, 4), "yes\n");
}

} // namespace
