// Opening for appending without blocking, checking the type on the open descriptor, and writing everything.
#include "engine/core/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/InputFile.h"

namespace Zembrin::Engine {

// Adds bytes to the end of a file and returns nothing on success or a message naming the file. The
// order matters: open without blocking, check the type on the open descriptor, restore blocking
// mode, then write. Checking the descriptor and not the path means that what was checked is what
// gets written, even if the path is replaced meanwhile. A failure part way can leave some of the
// bytes in the file.
std::optional<std::string> AppendFile::Append(const std::filesystem::path& file, std::string_view bytes) {
    const auto failure = [&](const std::string& what, int error) {
        return what + " " + file.string() + ": " + std::error_code(error, std::generic_category()).message();
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // ENXIO is what a FIFO without a reader gives to a non-blocking open for writing; EISDIR
        // means a directory.
        if (errno == ENXIO || errno == EISDIR) {
            return file.string() + " is " + InputFile::KindOf(file) + ", not a file";
        }
        return failure("cannot open", errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        return S_ISREG(info.st_mode) ? failure("cannot look at", error)
                                     : file.string() + " is " + InputFile::KindOf(file) + ", not a file";
    }
    // A regular file never blocks; the flag is cleared so a full disk reports as it should.
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    size_t done = 0;
    // A write may take fewer bytes than asked: if 6 of 10 go out, the next call sends the last 4.
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::string why = failure("cannot write", errno);
            ::close(fd);
            return why;
        }
        done += static_cast<size_t>(written);
    }
    if (::close(fd) != 0) {
        return failure("cannot close", errno);
    }
    return std::nullopt;
}

} // namespace Zembrin::Engine
