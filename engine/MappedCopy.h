// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Copies size bytes from a file mapping. A page the system cannot read (an
// I/O error of the disk or of a network or user-space file system, or a page
// past a file cut short) raises SIGBUS, which would end the process, and with
// it every other file being written: here it only makes the copy fail, having
// copied perhaps part. A SIGBUS raised anywhere else still takes its course.
bool CopyFromMapping(uint8_t* to, const uint8_t* from, size_t size);

} // namespace velmora
