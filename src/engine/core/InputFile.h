// Reading a whole file that anything may have put in place of the one the game expects (the player's files in the
// data folder, the assets): only a regular file is read. A directory, a FIFO or a device where the file should be
// is refused without reading from it (opening a FIFO for reading would wait for a writer for ever), and so is a
// file beyond a size cap (which would otherwise fill the memory).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Zembrin::Engine {

class InputFile {
public:
    enum class Status {
        Read,     // `text` holds the whole file
        Missing,  // nothing is there
        NotAFile, // a directory, a FIFO, a socket or a device is there
        TooLarge, // a regular file longer than the cap
        Failed,   // it could not be opened or read (permissions, an I/O error)
    };

    struct Result {
        Status status = Status::Missing;
        std::string text;
        // Empty when read; else what is wrong, naming the file ("/data/prefs.json is a directory, not a file").
        std::string why;
        explicit operator bool() const { return status == Status::Read; }
    };

    // Reads `file` whole when it is a regular file (or a link to one) of at most `maxBytes` bytes. Never blocks on
    // what is not a regular file, never throws.
    static Result Read(const std::filesystem::path& file, size_t maxBytes);

    // What the file system object at `file` is, as a log line names it ("a directory", "a FIFO"); empty when
    // nothing is there.
    static std::string KindOf(const std::filesystem::path& file);
};

} // namespace Zembrin::Engine
