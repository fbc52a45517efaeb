// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileListSource.h"

#include "platform/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velmora {

namespace {

// Reads fd to its end. A list typed at the terminal, or a pipe whose writer
// is slow, may keep it waiting: a stop signal ends the wait, keeping what
// came, and the caller looks at StopSignals. False on a read error.
bool ReadToEnd(int fd, std::string& text) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {StopSignals::Descriptor(), POLLIN, 0}};
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    char buffer[65536];
    for (;;) {
        if (::poll(waits, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (count == 2 && waits[1].revents != 0 && StopSignals::Requested() != 0) {
            return true;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

void Split(const std::string& text, char separator, std::vector<std::string>& paths) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) {
            paths.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

} // namespace

bool ReadFileList(const std::string& source, bool nulSeparated, std::vector<std::string>& paths,
                  std::string& error) {
    const bool standardInput = source == "-";
    // Not blocking: a FIFO opens at once, and its wait is the read's, which a signal can end.
    const int fd =
        standardInput ? STDIN_FILENO : ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string text;
    const bool read = fd >= 0 && ReadToEnd(fd, text);
    const int readError = errno;
    if (!standardInput && fd >= 0) {
        ::close(fd);
    }
    if (!read) {
        error = (standardInput ? std::string("standard input") : source) + ": " +
                std::strerror(readError);
        return false;
    }
    Split(text, nulSeparated ? '\0' : '\n', paths);
    return true;
}

} // namespace velmora
