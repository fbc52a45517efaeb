// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmora {

// The engine's failure numbers, left in AudioFile::ErrorCode() by the most
// recent failing operation; a success never resets it.
namespace ErrorCodes {
// LoadFromFile: the file cannot be opened for reading (missing, no permission,
// or not a regular file: a folder, FIFO, socket or device).
inline constexpr int32_t kCannotOpen = 0;
// LoadFromFile: the file cannot be read into memory (no memory, or a file of
// 2 GiB or more, which the engine's signed 32-bit offsets cannot address);
// any operation: the image's bytes could not be read from the file when they
// were needed (a read error, or a file that ends before its length).
inline constexpr int32_t kCannotRead = 1;
// Save: the file cannot be opened for writing (missing files are never
// created; only regular files qualify) or written, it is no longer the file
// loaded, unchanged, or another program came while it was written.
inline constexpr int32_t kCannotWrite = 2;
// Save, LocateFirstFrame, ReadHeader and the header writes: the
// operation needs a loaded image and there is none; nothing changed.
inline constexpr int32_t kNoImage = 3;
// LocateFirstFrame: no frame sync where the audio should start, or fewer than
// 4 bytes there, and no confirmed stream found past further tags, padding or
// junk.
inline constexpr int32_t kNoFrameSync = 10;
// LocateFirstFrame: a RIFF file whose form type is neither "RMP3" nor "WAVE".
inline constexpr int32_t kRiffUnknownForm = 11;
// LocateFirstFrame: a "WAVE" file whose format tag is neither 1, 0x50 nor 0x55.
inline constexpr int32_t kWaveUnknownFormat = 12;
// LocateFirstFrame: a "WAVE" file with format tag 1 (PCM).
inline constexpr int32_t kWavePcm = 13;
// LocateFirstFrame: a "WAVE" file without "data" (directly, or after a "fact"
// chunk of 4 content bytes) right after the format chunk, or cut short there,
// and without a data chunk among its chunks.
inline constexpr int32_t kWaveNoData = 14;
// LocateFirstFrame: an "RMP3" file without "data" and its size at offset 12,
// nor among its chunks.
inline constexpr int32_t kRmp3NoData = 15;
// GetFrameLength: an MPEG-2.5 header with the reserved sampling-rate index 3.
inline constexpr int32_t kMpeg25BadRate = 21;
// GetFrameLength: an MPEG-2.5 header with bitrate index 0 (free) or 15; the
// all-frames write: a free-format frame with no next frame of its stream.
inline constexpr int32_t kMpeg25BadBitrate = 22;
// GetFrameLength: an MPEG-1 or MPEG-2 header with the reserved sampling-rate index 3.
inline constexpr int32_t kBadRate = 23;
// GetFrameLength: an MPEG-1 or MPEG-2 header with bitrate index 0 (free) or
// 15, or with the reserved layer; the all-frames write: a free-format frame
// with no next frame of its stream.
inline constexpr int32_t kBadBitrate = 24;
// The header writes: the first header is not MPEG audio (a
// reserved version, layer, bitrate or sampling rate, or no frame follows at
// its length); nothing is written.
inline constexpr int32_t kNotMpegAudio = 25;
// WriteFrameFlags: a frame holds flags that are neither those given nor those
// asked, or the stream has other frames than those given; the file changed
// since the flags were recorded.
inline constexpr int32_t kFramesDiffer = 26;
// SetEmphasis: value outside 0 to 3.
inline constexpr int32_t kEmphasisOutOfRange = 30;
// SetPrivate: value outside 0 and 1.
inline constexpr int32_t kPrivateOutOfRange = 31;
// SetCopyright: value outside 0 and 1.
inline constexpr int32_t kCopyrightOutOfRange = 32;
// SetOriginal: value outside 0 and 1.
inline constexpr int32_t kOriginalOutOfRange = 33;
} // namespace ErrorCodes

} // namespace velmora
