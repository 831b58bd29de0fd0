// Folders that behave like a full or a read-only disk for the tests that need one: a small memory file system
// mounted on a folder, or a folder bound read-only onto itself (which binds root too, unlike file permissions).
// Mounting needs the right to mount; where a test runs without it (most CI containers) Mount gives nothing and the
// test says so and skips.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <vector>

namespace Zembrin::Testing {

class ScopedMount {
public:
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount() { ::umount2(folder_.c_str(), MNT_DETACH); }

    // A memory file system of `bytes` on `folder` (which must exist and is hidden while mounted); null, with the
    // reason in `why`, where the test may not mount.
    static std::unique_ptr<ScopedMount> SmallDisk(const std::filesystem::path& folder, size_t bytes, std::string& why) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = "cannot mount a small disk here (" + std::string(std::strerror(errno)) + ")";
            return nullptr;
        }
        return std::unique_ptr<ScopedMount>(new ScopedMount(folder));
    }

    // `folder`, with what it holds, made read-only for everyone until the mount goes.
    static std::unique_ptr<ScopedMount> ReadOnly(const std::filesystem::path& folder, std::string& why) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why = "cannot bind a folder read-only here (" + std::string(std::strerror(errno)) + ")";
            return nullptr;
        }
        auto mounted = std::unique_ptr<ScopedMount>(new ScopedMount(folder));
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            why = "cannot make a bound folder read-only here (" + std::string(std::strerror(errno)) + ")";
            return nullptr;
        }
        return mounted;
    }

    // The bytes still free on the file system holding `folder`.
    static size_t FreeBytes(const std::filesystem::path& folder) {
        struct statvfs info {};
        if (::statvfs(folder.c_str(), &info) != 0) {
            return 0;
        }
        return static_cast<size_t>(info.f_bavail) * static_cast<size_t>(info.f_frsize);
    }

    // Grows or shrinks `filler` (a file on the small disk) until about `keepFree` bytes are left free; with 0 the
    // disk is full.
    static void LeaveFree(const std::filesystem::path& filler, size_t keepFree) {
        std::error_code error;
        std::filesystem::remove(filler, error);
        const size_t free = FreeBytes(filler.parent_path());
        if (free <= keepFree) {
            return;
        }
        std::ofstream out(filler, std::ios::binary | std::ios::trunc);
        const std::vector<char> block(4096, 'f');
        for (size_t left = free - keepFree; left > 0 && out;) {
            const size_t part = std::min(left, block.size());
            out.write(block.data(), static_cast<std::streamsize>(part));
            left -= part;
        }
    }

private:
    explicit ScopedMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

} // namespace Zembrin::Testing
