// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileReading.h"

#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"

namespace velmora {

// Loads a file into the engine and checks that it is MPEG audio, stopping at the first step that
// fails and copying the engine's code and reason into the result. With found, the load goes
// through the search's record of the file; without it, by name.
RewriteResult ReadAudioFile(AudioFile& engine, const std::string& path, bool forWriting,
                            const FoundFiles* found) {
    RewriteResult result;
    // The load is the open test: a file it cannot open has no engine number.
    if (!(found != nullptr ? found->Load(engine, path, forWriting)
                           : engine.LoadFromFile(path, forWriting))) {
        result.outcome = RewriteOutcome::CannotOpen;
        result.message = kCannotOpenMessage;
        if (engine.ErrorCode() != ErrorCodes::kCannotOpen) {
            result.errorCode = engine.ErrorCode();
        }
        result.reason = engine.ErrorReason();
    } else if (!engine.ReadHeader() || !engine.CheckMpegAudio()) {
        // A read error says nothing about the format, so it counts as CannotOpen; FailureText
        // tells it apart by its code.
        const bool unread = engine.ErrorCode() == ErrorCodes::kCannotRead;
        result.outcome = unread ? RewriteOutcome::CannotOpen : RewriteOutcome::NotSupported;
        result.message = unread ? kCannotOpenMessage : kNotSupportedMessage;
        result.errorCode = engine.ErrorCode();
        result.reason = engine.ErrorReason();
    }
    return result;
}

} // namespace velmora
