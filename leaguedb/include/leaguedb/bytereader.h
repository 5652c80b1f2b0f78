#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace leaguedb {

// A record of `Length` bytes that lies whole in a loaded file, as
// ByteReader::fixedRecord gives it: its fields are read by offsets fixed when
// the program is compiled, each checked against `Length` then, so the one
// range check of the record covers them all.
template <std::size_t Length> class FixedRecord {
public:
    explicit FixedRecord(std::span<const std::uint8_t, Length> bytes) : bytes_(bytes) {}

    template <std::size_t Offset> std::uint8_t u8() const
    {
        static_assert(Offset < Length, "a field inside the record");
        return bytes_[Offset];
    }

private:
    std::span<const std::uint8_t, Length> bytes_;
};

// The one way the programs read a loaded file. Every read checks its range
// first; a read that does not fit returns nothing (never a zero that would hide
// a truncated file). All multi-byte values of the game's files are
// little-endian, and that is decided here alone.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    // True when [offset, offset + length) lies inside the bytes.
    bool covers(std::size_t offset, std::size_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    std::optional<std::uint8_t> u8(std::size_t offset) const
    {
        if (!covers(offset, 1))
            return std::nullopt;
        return bytes_[offset];
    }

    std::optional<std::uint16_t> u16le(std::size_t offset) const
    {
        if (!covers(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
    }

    // The `Length` bytes from `offset` as one fixed-size record (below): a
    // caller that reads many records of one size checks each record's range
    // once, and then reads its fields by constant offsets.
    template <std::size_t Length> std::optional<FixedRecord<Length>> fixedRecord(std::size_t offset) const;

    // A view of [offset, offset + length), for reading one record by its own offsets.
    std::optional<ByteReader> sub(std::size_t offset, std::size_t length) const
    {
        if (!covers(offset, length))
            return std::nullopt;
        return ByteReader(bytes_.subspan(offset, length));
    }

    // `length` bytes taken as text, every byte kept (NUL bytes included).
    std::optional<std::string> fixedText(std::size_t offset, std::size_t length) const
    {
        if (!covers(offset, length))
            return std::nullopt;
        auto part = bytes_.subspan(offset, length);
        return std::string(part.begin(), part.end());
    }

    // The bytes from `offset` up to, not including, the first NUL byte, as a
    // view into the bytes (valid while they are). Nothing when the offset lies
    // outside or no NUL byte ends the text inside the bytes.
    std::optional<std::string_view> nulEndedView(std::size_t offset) const
    {
        if (!covers(offset, 0))
            return std::nullopt;
        const auto rest = bytes_.subspan(offset);
        const void* nul = std::memchr(rest.data(), 0, rest.size());
        if (!nul)
            return std::nullopt;
        const char* start = reinterpret_cast<const char*>(rest.data());
        return std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(nul) - start));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

template <std::size_t Length> std::optional<FixedRecord<Length>> ByteReader::fixedRecord(std::size_t offset) const
{
    if (!covers(offset, Length))
        return std::nullopt;
    return FixedRecord<Length>(bytes_.subspan(offset).template first<Length>());
}

// Reads one record of a loaded file by the record's own field offsets, and
// keeps whether a read did not fit, so that a caller reads a whole record
// and then checks and reports once. Every read still gives nothing when it does
// not fit; once one has failed, the later ones give nothing too: a record is
// taken whole or not at all.
class RecordReader {
public:
    RecordReader() = default;
    // The record at `start` of `file`: `size` bytes long, or, with size 0, one
    // that runs on to the NUL byte of its last text (a KEY.DB name record).
    RecordReader(const ByteReader& file, std::size_t start, std::size_t size = 0)
        : start_(start), size_(size), fileSize_(file.size()),
          record_(file.sub(start, size == 0 ? bytesLeft(file, start) : std::min(size, bytesLeft(file, start)))
                      .value_or(ByteReader()))
    {
    }

    std::optional<std::uint8_t> u8(std::size_t field) { return keep(record_.u8(field)); }
    std::optional<std::uint16_t> u16le(std::size_t field) { return keep(record_.u16le(field)); }
    std::optional<std::string_view> nulEndedView(std::size_t field) { return keep(record_.nulEndedView(field)); }

    bool failed() const { return failed_; }

    std::size_t start() const { return start_; }
    std::size_t size() const { return size_; }
    // How many of the record's bytes lie inside the file.
    std::size_t bytesThere() const { return record_.size(); }
    std::size_t fileSize() const { return fileSize_; }

private:
    static std::size_t bytesLeft(const ByteReader& file, std::size_t start)
    {
        return start < file.size() ? file.size() - start : 0;
    }

    template <class T> std::optional<T> keep(std::optional<T> value)
    {
        if (failed_)
            return std::nullopt;
        failed_ = !value;
        return value;
    }

    std::size_t start_ = 0;
    std::size_t size_ = 0;
    std::size_t fileSize_ = 0;
    ByteReader record_;
    bool failed_ = false;
};

} // namespace leaguedb
