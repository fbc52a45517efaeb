// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathNames.h"

namespace velmora {

namespace {

std::string_view::size_type LastSeparator(std::string_view path, std::string_view separators) {
    return path.find_last_of(separators);
}

} // namespace

std::string NameOfFile(std::string_view path, std::string_view separators) {
    const auto last = LastSeparator(path, separators);
    if (last == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path.substr(last + 1));
}

std::string FolderOfPath(std::string_view path, std::string_view separators) {
    const auto last = LastSeparator(path, separators);
    if (last == std::string_view::npos) {
        return {};
    }
    // A root ("/", "C:\\") or a drive colon keeps its final sign; any other
    // folder is given without the separator that ends it.
    const bool isRoot = last == 0 || separators.find(path[last - 1]) != std::string_view::npos;
    const bool isDriveColon = path[last] == ':';
    return std::string(path.substr(0, isRoot || isDriveColon ? last + 1 : last));
}

} // namespace velmora
