#include "cli/FileReading.h"

#include "engine/AudioFile.h"

RewriteResult ReadAudioFile(AudioFile& engine, const std::string& path) {
    if (!CanOpenForReading(path)) {
        return {RewriteOutcome::CannotOpen, kCannotOpenMessage, std::nullopt};
    }
    if (!engine.LoadFromFile(path)) {
        return {RewriteOutcome::CannotOpen, kCannotOpenMessage, engine.ErrorCode()};
    }
    if (!engine.ReadHeader()) {
        return {RewriteOutcome::NotSupported, kNotSupportedMessage, engine.ErrorCode()};
    }
    return {};
}
