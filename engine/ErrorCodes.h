#pragma once

#include <cstdint>

// The engine's failure numbers, left in TMP3File::ErrorCode().
namespace ErrorCodes {
inline constexpr int32_t CannotOpen = 0;      // the file cannot be opened for reading
inline constexpr int32_t CannotRead = 1;      // the file cannot be read into memory (also 2 GiB or more)
inline constexpr int32_t CannotWrite = 2;     // the file cannot be opened for writing, resized or written
inline constexpr int32_t NoImage = 3;         // the operation needs a loaded image and there is none
inline constexpr int32_t NoFrameSync = 10;    // no frame sync where the audio should start
inline constexpr int32_t RiffUnknownForm = 11;
inline constexpr int32_t WaveUnknownFormat = 12;
inline constexpr int32_t WavePcm = 13;
inline constexpr int32_t WaveNoData = 14;
inline constexpr int32_t Rmp3NoData = 15;
inline constexpr int32_t Mpeg25BadRate = 21;
inline constexpr int32_t Mpeg25BadBitrate = 22;
inline constexpr int32_t BadRate = 23;
inline constexpr int32_t BadBitrate = 24;
inline constexpr int32_t EmphasisOutOfRange = 30;
inline constexpr int32_t PrivateOutOfRange = 31;
inline constexpr int32_t CopyrightOutOfRange = 32;
inline constexpr int32_t OriginalOutOfRange = 33;
} // namespace ErrorCodes
