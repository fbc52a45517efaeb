// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace velmora {

// The flag values as the lists show them: the index is the value written into
// the header field.
inline constexpr std::array<const char*, 2> kNoYesNames{"No", "Yes"};
inline constexpr std::array<const char*, 4> kEmphasisNames{"None", "50/15 microsec", "Invalid",
                                                           "CCITT j.17"};

} // namespace velmora
