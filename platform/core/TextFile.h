// Reading a small text file (a script, the settings) with a bound on what is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace horde {

struct TextFile {
    enum class Status : uint8_t {
        Read,        // `text` holds the whole file
        Missing,     // no such file (a dangling link included)
        Folder,      // the name is a folder
        TooLarge,    // more than the bound: reading stopped just past it, `text` is empty
        Unreadable,  // anything else (no permission, an I/O error); `why` says what
    };
    Status status = Status::Read;
    std::string text;
    std::string why;  // the system's words for Unreadable
};

// Reads `file` up to `maxBytes`. At most maxBytes + 1 bytes are ever read, so an endless source
// (/dev/zero, a device) costs no more than a file just over the bound. Blocks while a pipe
// waits for its writer, as reading a pipe does.
TextFile readTextFile(const std::filesystem::path& file, size_t maxBytes);

}  // namespace horde
