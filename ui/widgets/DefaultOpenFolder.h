// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// Where an open dialog starts before the user picked a file anywhere: the
// user's music folder (the desktop's XDG music folder, ~/Music by default)
// when it exists, else the home folder.
std::string DefaultOpenFolder();

} // namespace velmora
