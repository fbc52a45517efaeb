// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/AudioFile.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {

// An engine and a temporary folder; bytes reach the engine through a file,
// as they do in the program.
class EngineFixture : public ::testing::Test {
  protected:
    bool Load(const testsupport::ByteVector& bytes) {
        path_ = dir_.Write("audio.mp3", bytes);
        return engine_.LoadFromFile(path_);
    }

    testsupport::ByteVector Image() {
        return {engine_.ImageBytes().begin(), engine_.ImageBytes().end()};
    }

    testsupport::TempDir dir_;
    AudioFile engine_;
    std::string path_;
};

} // namespace velmora
