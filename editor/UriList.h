// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The local paths named by a "text/uri-list" drop, in their order and in the
// file system's own bytes: "file:" URIs of this machine, percent-decoded.
// Comment lines, other schemes, other hosts and paths holding a NUL are left out.
std::vector<std::string> LocalPathsFromUriList(std::string_view uriList);

} // namespace velmora
