// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProcessRunner.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {

// What the tests of velmora-cli share: running it and reading what it printed.
namespace clitest {

// Callers pass only what follows the program name; args is taken by value so that the tool's path
// can be put in front.
inline ProcessResult Cli(std::vector<std::string> args, const ProcessOptions& options = {}) {
    args.insert(args.begin(), VELMORA_CLI);
    return RunProcess(args, options);
}

inline ProcessOptions OnTerminal() {
    ProcessOptions options;
    options.stderrOnTerminal = true;
    return options;
}

inline ProcessOptions WithInput(const std::string& path) {
    ProcessOptions options;
    options.stdinPath = path;
    return options;
}

inline void WriteBytes(const std::string& path, const testsupport::ByteVector& bytes) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty entry: "a\n" gives one line and empty text gives none, while
    // blank lines inside the text are kept.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> objects;
    for (const std::string& line : Lines(text)) {
        // parse throws on a line that is not JSON, which fails the calling test.
        objects.push_back(nlohmann::json::parse(line));
    }
    return objects;
}

// Reads fd until its writers have closed it.
inline std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    // Stops at 0, the end of input, and also at -1, which Linux returns for a terminal whose other
    // side has closed.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

inline timespec ModificationTime(const std::string& path) {
    // Zeroed first, so a failed stat gives time 0 and not a random value.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

inline timespec ChangeTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ctim;
}

inline void SetModificationTime(const std::string& path, timespec time) {
    // The first stamp is the access time, the second the modification time; the system sets the
    // change time to now by itself.
    const timespec stamps[2] = {time, time};
    ::utimensat(AT_FDCWD, path.c_str(), stamps, 0);
}

inline bool SameTime(timespec a, timespec b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline testsupport::FrameSpec Frame(int original = 1) {
    testsupport::FrameSpec spec;
    spec.original = original;
    return spec;
}

// 144 * 128000 / 44100 is 417.96, rounded down; a padded frame is one byte longer.
inline constexpr size_t kFrameLength = 417; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz

// Every test works with a journal folder of its own, so no run reaches the
// journals of whoever runs the tests.
class CliFixture : public ::testing::Test {
  protected:
    // The tool inherits this environment, so it must be set before the first run; the 1 replaces a
    // value already there.
    void SetUp() override { ::setenv("XDG_STATE_HOME", state_.Root().c_str(), 1); }

    std::string Plain(const std::string& name, int frames = 3) {
        return dir_.Write(name, testsupport::StreamBuilder().Frames(Frame(), frames).Bytes());
    }
    std::string JournalFolder() const { return state_.Root() + "/velmora/runs"; }

    testsupport::TempDir dir_;
    // Kept apart from dir_, so a search of the test's files does not meet journals.
    testsupport::TempDir state_;
};

} // namespace clitest

} // namespace velmora
