#pragma once

// Which file a name or an open stream stands for, and in what state.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>

namespace fileio {

// A file's identity and state when it was taken: the device and the file's
// number on it tell which file it is (the final target of links; a hard link
// is the same file), and the size, the modification time and the change time
// tell whether it was written since. The change time moves with every write
// and every change of its metadata, and no program can set it back (`touch
// -r` and `cp -p` set the modification time only).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // in the system's own units
    std::int64_t changed = 0; // likewise
    std::uint64_t links = 0; // how many names the file has

    bool operator==(const FileIdentity&) const = default;
    // The same file, whatever its state.
    bool sameFile(const FileIdentity& other) const { return device == other.device && file == other.file; }
};

// A file that a run reads, by the name the run gave it and its identity when
// it was opened: no output of the run may be written over it.
struct ReadFile {
    std::string name;
    FileIdentity identity;
};

// The identity of an open file; nothing, with the system's own error in
// `error` where one is given, when the system cannot tell it.
std::optional<FileIdentity> identityOf(std::FILE* stream, std::error_code* error = nullptr);
// Follows links; nothing when nothing stands at `path`.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

} // namespace fileio
