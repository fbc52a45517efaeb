// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileListSource.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace velmora {

namespace {

void Split(std::istream& in, char separator, std::vector<std::string>& paths) {
    for (std::string name; std::getline(in, name, separator);) {
        if (!name.empty()) {
            paths.push_back(std::move(name));
        }
    }
}

} // namespace

bool ReadFileList(const std::string& source, bool nulSeparated, std::vector<std::string>& paths,
                  std::string& error) {
    const char separator = nulSeparated ? '\0' : '\n';
    if (source == "-") {
        Split(std::cin, separator, paths);
        if (std::cin.bad()) {
            error = std::string("standard input: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = source + ": " + std::strerror(errno);
        return false;
    }
    Split(in, separator, paths);
    if (in.bad()) {
        error = source + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace velmora
