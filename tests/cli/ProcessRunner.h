// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velmora {

// Runs a program to its end, or until a time limit, capturing what it prints.
struct ProcessOptions {
    std::chrono::milliseconds timeout{20000};
    // Standard error on a pseudo-terminal instead of a pipe, as for a person watching.
    bool stderrOnTerminal = false;
    // A file to read standard input from; /dev/null when empty.
    std::string stdinPath;
};

struct ProcessResult {
    int exitStatus = -1; // -1 when the program did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// True when a pseudo-terminal can be opened here (a chroot may lack /dev/pts).
bool TerminalAvailable();

// True when program names an executable found on PATH.
bool ToolAvailable(const std::string& program);

} // namespace velmora
