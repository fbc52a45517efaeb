// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace velmora {

// Files dropped from the file manager, as the file system's own bytes, so that
// a name that is not valid UTF-8 still opens. Empty for anything else.
std::vector<std::string> DroppedPaths(const QMimeData* data);

// The windows only read what is dropped: they take a copy and never a move,
// after which the file manager could delete the files. False when the drag
// offers no copy.
bool AcceptAsCopy(QDropEvent* event);

} // namespace velmora
