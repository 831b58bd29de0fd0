// Opening without blocking, checking the type on the open descriptor, and reading up to the cap.
#include "engine/core/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Zembrin::Engine {
namespace {

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

const char* KindName(mode_t mode) {
    if (S_ISREG(mode)) {
        return "a file";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a regular file";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::string InputFile::KindOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    return KindName(info.st_mode);
}

InputFile::Result InputFile::Read(const std::filesystem::path& file, size_t maxBytes) {
    Result result;
    // Without waiting: a FIFO opened for reading would otherwise block until something opens it for writing. The
    // type is then checked on the open descriptor itself, so nothing can be swapped in between.
    Descriptor in;
    in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in.fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            result.status = Status::Missing;
            result.why = file.string() + " does not exist";
        } else if (error == ENXIO || error == ENODEV) {
            result.status = Status::NotAFile;
            result.why = file.string() + " is " + KindOf(file) + ", not a file";
        } else {
            result.status = Status::Failed;
            result.why = "cannot open " + file.string() + ": " + ErrnoText(error);
        }
        return result;
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) {
        result.status = Status::Failed;
        result.why = "cannot look at " + file.string() + ": " + ErrnoText(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = Status::NotAFile;
        result.why = file.string() + " is " + KindName(info.st_mode) + ", not a file";
        return result;
    }
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.status = Status::TooLarge;
        result.why = file.string() + " has " + std::to_string(info.st_size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " allowed";
        return result;
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(in.fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.status = Status::Failed;
            result.why = "cannot read " + file.string() + ": " + ErrnoText(errno);
            return result;
        }
        if (count == 0) {
            break;
        }
        // The file may have grown since it was looked at.
        if (text.size() + static_cast<size_t>(count) > maxBytes) {
            result.status = Status::TooLarge;
            result.why = file.string() + " has more than the " + std::to_string(maxBytes) + " bytes allowed";
            return result;
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    result.status = Status::Read;
    result.text = std::move(text);
    return result;
}

} // namespace Zembrin::Engine
