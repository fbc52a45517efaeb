// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The options of the multiple-file window, named after their keys in the
// "Multi" settings group. Every field is false or 0 until the group is loaded;
// the Multiple Mode Settings dialog edits them, and the batch and the gathering
// read them at the moment they run.
struct MultiSettings {
    bool FirstFrameOnly = false;
    bool NotUpdateTimeStamp = false;
    bool RemoveItems = false;
    bool CheckItems = false;
    bool SubDirectories = false;
    bool NoErrorDbox = false;
    bool Private = false;
    bool Original = false;
    bool Copyrighted = false;
    bool Emphasis = false;
    int32_t PrivateIndex = 0;
    int32_t OriginalIndex = 0;
    int32_t CopyrightedIndex = 0;
    int32_t EmphasisIndex = 0;
    // The folder in which the Browse dialog starts; Browse moves it to the
    // folder of the first file picked.
    std::string InitialFolder;
};
