// Appending to a file of the data folder (the log files, the analytics events) that anything may have replaced:
// only a regular file is written. A FIFO in its place is refused without waiting for a reader (opening one for
// writing would block until something reads it), and so are a directory or a device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Zembrin::Engine {

class AppendFile {
public:
    AppendFile() = delete;

    // Appends `bytes` to `file`, creating it (mode 0600) when missing. Nothing on success; otherwise why not,
    // naming the file. Never blocks on what is not a regular file, never throws.
    static std::optional<std::string> Append(const std::filesystem::path& file, std::string_view bytes);
};

} // namespace Zembrin::Engine
