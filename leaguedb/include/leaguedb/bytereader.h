#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace leaguedb {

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

    // The bytes from `offset` up to, not including, the first NUL byte. Nothing
    // when the offset lies outside or no NUL byte ends the text inside the bytes.
    std::optional<std::string> nulEndedText(std::size_t offset) const
    {
        const auto view = nulEndedView(offset);
        if (!view)
            return std::nullopt;
        return std::string(*view);
    }

    // The same text as a view into the bytes, valid while they are.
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

} // namespace leaguedb
