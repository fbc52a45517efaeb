#pragma once

#include <string>

#include "batch/FileRewrite.h"

class AudioFile;

// The read steps of a rewrite, without the write: the open test, the load and
// the first frame header. ok() on success.
RewriteResult ReadAudioFile(AudioFile& engine, const std::string& path);
