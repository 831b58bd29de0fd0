// Starting a helper program as a child process with its standard output on a pipe, and reading what it prints:
// the kill tests start a writer, kill it at a random moment and check what it left on disk against what it said.
#pragma once

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Zembrin::Testing {

// The path of a helper program built from tests/<folder>/helpers/<name>.cpp.
inline std::string HelperProgram(const std::string& name) {
    return std::string(ZEMBRIN_BINARY_DIR) + "/tests/" + name;
}

// Starts `program` with `args`, its standard output on a pipe whose reading end goes to `outputFd`; returns
// its process id, or -1.
inline pid_t StartChild(const std::string& program, const std::vector<std::string>& args, int& outputFd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> texts = args;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        return -1;
    }
    outputFd = fds[0];
    return pid;
}

// Reads the child's output into `output` until it holds a whole line (true) or the child ends or stays silent
// for five seconds (false).
inline bool ReadFirstLine(int fd, std::string& output) {
    char buffer[4096];
    while (output.find('\n') == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) {
            return false;
        }
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0 || (count < 0 && errno != EINTR)) {
            return false;
        }
        if (count > 0) {
            output.append(buffer, static_cast<size_t>(count));
        }
    }
    return true;
}

// Reads the child's output into `output` until it holds `lines` whole lines (true) or the child ends or stays
// silent for five seconds (false).
inline bool ReadLines(int fd, std::string& output, size_t lines) {
    while (static_cast<size_t>(std::count(output.begin(), output.end(), '\n')) < lines) {
        std::string more;
        const bool whole = ReadFirstLine(fd, more);
        output += more;
        if (!whole) {
            return false;
        }
    }
    return true;
}

// Reads what is left once the child is gone.
inline void ReadRest(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return;
        }
    }
}

// The last whole number in the child's output (only complete lines count), or -1.
inline int LastPrinted(const std::string& output) {
    int last = -1;
    size_t start = 0;
    for (size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
        last = std::stoi(output.substr(start, end - start));
        start = end + 1;
    }
    return last;
}

} // namespace Zembrin::Testing
