// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FlagNames.h"

#include <QStringList>

#include <array>

namespace velmora {

// The items of a flag list, from the names the engine's values go by.
template <std::size_t N> QStringList FlagItems(const std::array<const char*, N>& names) {
    QStringList items;
    for (const char* name : names) {
        items << QString::fromLatin1(name);
    }
    return items;
}

} // namespace velmora
