// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/FileDescriptor.h"

namespace velmora {

// Undo obeys its journals, so a journal is trusted only when nobody but the
// user could have written it: the folder and each journal must belong to the
// user and be writable by nobody else, the folder a folder and each journal a
// regular file, neither reached through a symbolic link. Nothing else is ever
// opened, and every open is non-blocking, so a FIFO or a device under a
// journal's name can neither hang a command nor be touched by it.

// Opens the journal folder at path; with create, makes it (mode 0700) and its
// missing parents first. Invalid when it cannot be opened or trusted, with
// the reason in problem; problem stays empty when the folder does not exist.
FileDescriptor OpenJournalFolder(const std::string& path, bool create, std::string& problem);

// The reason not to trust the entry name of folder, without opening it;
// empty when it looks like a journal that may be opened.
std::string JournalProblem(int folder, const std::string& name);

// Opens the journal name of folder with flags (O_RDONLY, or O_WRONLY |
// O_APPEND, with O_CREAT | O_EXCL to make a new one of mode 0600). Invalid
// when it cannot be opened or trusted, with the reason in problem.
FileDescriptor OpenJournalFile(int folder, const std::string& name, int flags,
                               std::string& problem);

} // namespace velmora
