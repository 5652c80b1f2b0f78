#pragma once

// Shared by the fuzz targets: cutting one input into database files, and the
// checks every target makes on what the programs print.

#include "leaguedb/filebuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// The input as `Count` files: a header of `Count` little-endian 32-bit sizes,
// then the files' bytes one after another. A size larger than what is left is
// cut to what is left, so every input gives `Count` files of some size.
template <std::size_t Count>
std::array<leaguedb::FileBuffer, Count> splitInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> input(data, data + size);
    const leaguedb::ByteReader reader(input);
    std::size_t position = 4 * Count;
    std::array<leaguedb::FileBuffer, Count> files;
    for (std::size_t file = 0; file < Count; ++file) {
        std::size_t wanted = 0;
        for (std::size_t byte = 0; byte < 4; ++byte)
            wanted |= static_cast<std::size_t>(reader.u8(4 * file + byte).value_or(0)) << (8 * byte);
        const std::size_t left = position < size ? size - position : 0;
        const std::size_t taken = wanted < left ? wanted : left;
        const auto part = reader.sub(position, taken);
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; part && i < taken; ++i)
            bytes.push_back(*part->u8(i));
        files.at(file) = leaguedb::FileBuffer(std::move(bytes));
        position += taken;
    }
    return files;
}

// The inverse, for making seeds.
template <std::size_t Count>
std::vector<std::uint8_t> joinFiles(const std::array<std::vector<std::uint8_t>, Count>& files)
{
    std::vector<std::uint8_t> input;
    for (const auto& file : files)
        for (std::size_t byte = 0; byte < 4; ++byte)
            input.push_back(static_cast<std::uint8_t>(file.size() >> (8 * byte)));
    for (const auto& file : files)
        input.insert(input.end(), file.begin(), file.end());
    return input;
}

// A property that failed: say which and stop, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

// Every line of `text` is one of `allowed`.
template <std::size_t N> bool onlyLines(std::string_view text, const std::array<std::string_view, N>& allowed)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = text.substr(0, end);
        bool known = false;
        for (std::string_view candidate : allowed)
            known = known || line == candidate;
        if (!known)
            return false;
        text.remove_prefix(end + 1);
    }
    return true;
}

} // namespace fuzzing
