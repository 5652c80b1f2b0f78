// The floor for a program that reads the league's files and writes a report:
// reads each named input file whole into fresh memory through user space
// (one read call a file, into memory not zeroed first, as the programs load
// theirs), touches every byte (a sum, so that nothing is skipped), and writes
// a file of a given size from one 64 KiB block (as the event summary writes
// its report).
//
//   readfloor [--flush] OUTPUT SIZE INPUT...
//
// With --flush the output is flushed to disk before it is closed, as the
// programs flush every file they write before it takes its place: no program
// that reads its inputs and puts its report on disk can be quicker than that.
// Without it, the output may still be only in memory when the floor ends.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const bool flush = argc > 1 && std::string(argv[1]) == "--flush";
    if (flush) {
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: readfloor [--flush] OUTPUT SIZE INPUT...\n");
        return 2;
    }
    unsigned long sum = 0;
    for (int i = 3; i < argc; ++i) {
        std::FILE* input = std::fopen(argv[i], "rb");
        if (!input || std::fseek(input, 0, SEEK_END) != 0) {
            std::fprintf(stderr, "readfloor: %s cannot be read\n", argv[i]);
            return 1;
        }
        const long size = std::ftell(input);
        std::fseek(input, 0, SEEK_SET);
        const std::unique_ptr<unsigned char[]> bytes(new unsigned char[static_cast<std::size_t>(size)]);
        if (size > 0 && std::fread(bytes.get(), static_cast<std::size_t>(size), 1, input) != 1)
            return 1;
        std::fclose(input);
        for (long at = 0; at < size; ++at)
            sum += bytes[static_cast<std::size_t>(at)];
    }
    std::size_t left = std::strtoul(argv[2], nullptr, 10);
    std::vector<char> block(std::size_t{64} << 10, static_cast<char>('0' + sum % 10));
    std::FILE* output = std::fopen(argv[1], "wb");
    if (!output)
        return 1;
    for (; left > 0;) {
        const std::size_t part = std::min(left, block.size());
        if (std::fwrite(block.data(), part, 1, output) != 1)
            return 1;
        left -= part;
    }
    if (flush && (std::fflush(output) != 0 || ::fsync(::fileno(output)) != 0))
        return 1;
    return std::fclose(output) == 0 ? 0 : 1;
}
