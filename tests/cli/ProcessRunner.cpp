// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace velmora {

namespace {

// Reads what is ready on fd into text; false once the other end has closed.
bool Drain(int fd, std::string& text) {
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        text.append(buffer, static_cast<size_t>(got));
        return true;
    }
    // A read cut off by a signal counts as still open, so the caller polls again. Zero bytes (end
    // of file) or another error ends the stream; Linux reports EIO when the other side of a
    // pseudo-terminal has closed.
    return got < 0 && errno == EINTR;
}

} // namespace

bool TerminalAvailable() {
    int ends[2];
    if (::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return true;
}

// When a pipe, pipe pair or terminal can't be made, the default result comes back: exitStatus -1,
// timedOut false, both texts empty.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    int outPipe[2];
    int errEnds[2]; // [0] read by us, [1] given to the child
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        return result;
    }
    if (options.stderrOnTerminal) {
        if (::openpty(&errEnds[0], &errEnds[1], nullptr, nullptr, nullptr) != 0) {
            ::close(outPipe[0]);
            ::close(outPipe[1]);
            return result;
        }
        ::fcntl(errEnds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(errEnds[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(errEnds, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }

    const pid_t child = ::fork();
    if (child == 0) {
        // dup2 clears close-on-exec on the copies, so descriptors 1 and 2 survive the exec while
        // the original pipe ends close by themselves.
        const int input =
            ::open(options.stdinPath.empty() ? "/dev/null" : options.stdinPath.c_str(), O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errEnds[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        // execvp needs the closing null, and args[0] names the program, so argv must hold at least
        // one entry. It returns just on failure; the child then exits with 127, the shell's status
        // for a command not found.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errEnds[1]);

    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    // Both streams are polled together, so a child that fills one pipe can't stall while the
    // parent waits on the other.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errEnds[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        // Recomputed on every pass, so the timeout bounds the whole loop and not one wait: with
        // 20000 ms allowed and 15000 used, poll waits at most 5000.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A pseudo-terminal reports its closed end as an error, a pipe as a hang-up.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                !Drain(fds[i].fd, *texts[i])) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the closed stream drops out while its slot
                // still lines up with texts.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal leaves exitStatus at -1.
    if (!result.timedOut && WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    }
    return result;
}

bool ToolAvailable(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // Empty PATH entries are skipped: "/usr/bin::/bin" tries two folders.
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace velmora
