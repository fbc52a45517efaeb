// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ByteImage.h"
#include "engine/ChangeWriter.h"
#include "engine/ChangedRanges.h"
#include "engine/FlagRuns.h"
#include "engine/FrameHeader.h"
#include "engine/FrameWalk.h"
#include "engine/LameTag.h"
#include "engine/RegularFile.h"

namespace velmora {

// The audio header engine: one audio file's image, where its MPEG audio
// starts, its first frame header with pending flag changes, and the writes of
// those changes into the first or every frame header, or of flags recorded
// frame by frame. Frames past the first are found only by FrameWalk, and a
// header is changed only through PutHeader.
//
// The file stays open from the load until the next load, CloseFile,
// CloseDescriptor or ReleaseImage, and the image reads its bytes through that
// one descriptor as they are needed. Saving writes only the bytes the header
// writes changed, through the same descriptor (or, after CloseDescriptor, one
// opened again by the path), and only while the file is still the one
// loaded, unchanged.
//
// Failures are results: every operation that can fail returns false and leaves
// the reason in ErrorCode() (see engine/ErrorCodes.h) and the system's reason
// in ErrorReason().
class AudioFile {
  public:
    AudioFile() = default;
    ~AudioFile() = default;
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // forWriting opens the file for reading and writing when it may be, so
    // that the save writes through the descriptor of the load; otherwise, or
    // when it may only be read, the save opens it again and checks that it is
    // the same file, unchanged.
    bool LoadFromFile(const std::string& path, bool forWriting = false);
    // Loads the file at below, under the held folder, as LoadFromFile does,
    // without following a symbolic link on the way: for a file that a folder
    // search found there.
    bool LoadBeneath(const HeldFolder& folder, const std::string& below, bool forWriting);
    // What a save did; the reason of a failure is in ErrorCode() and ErrorReason().
    struct SaveResult {
        SaveState state = SaveState::Untouched;
        // Another program was kept out by a write lease while the bytes were
        // written; otherwise only the changed bytes went out, with the file
        // looked at between writes and after the last one.
        bool leased = false;
        // Saved, but the time asked for could not be put back: why.
        std::optional<std::string> timeNotKept;

        bool Saved() const { return state == SaveState::Complete; }
    };
    // The one save of every program: writes the changed bytes over the file
    // at path, which must still be the file loaded (or last saved), unchanged
    // since, and named by path; otherwise nothing is written and the reason
    // says it changed on disk. The bytes go out through the load's descriptor
    // (opened again for writing only where the load could only read), never
    // extending the file, and a write that fails part-way, or another program
    // that comes meanwhile, gets the file's old bytes put back. Then, when
    // given, lastWrite becomes the file's last-write time.
    SaveResult Save(const std::string& path, std::optional<timespec> lastWrite = std::nullopt);
    // Closes the file and frees the image's memory.
    void ReleaseImage();
    // Closes the file and keeps the image's memory for the next load: for a
    // run over many files.
    void CloseFile();
    // Closes the file's descriptor but keeps the image with its changes: a
    // run that holds many planned files open no descriptor meanwhile, and
    // the save opens the file again by its path, writing only into the file
    // loaded, unchanged since.
    void CloseDescriptor() { file_.Close(); }

    bool LocateFirstFrame();
    bool ReadHeader();
    // Whether the first frame located is MPEG audio, as every header write
    // asks before it writes: a real version, layer, bitrate and sampling
    // rate, and another frame header (or the audio's end) where the first
    // frame ends. False with kNotMpegAudio and what was found in
    // ErrorReason(), or with kCannotRead.
    bool CheckMpegAudio();

    bool SetPrivate(int32_t value);
    bool SetOriginal(int32_t value);
    bool SetCopyright(int32_t value);
    bool SetEmphasis(int32_t value);
    void ClearPendingFlags();

    // Told of every frame header a header write visits, as it was before the
    // write, in file order: what a caller needs to know of the old flags
    // without another walk over the frames.
    class HeaderVisitor {
      public:
        virtual ~HeaderVisitor() = default;
        virtual void Visit(const FrameHeader::Bytes& oldHeader) = 0;
    };

    bool WriteFirstHeader(HeaderVisitor* visitor = nullptr);
    bool WriteAllHeaders(HeaderVisitor* visitor = nullptr);
    // Writes back the flags a rewrite found, frame by frame (what undo does):
    // runs hold each frame's old flags in stream order from the first frame,
    // asked what the rewrite set. Every frame the runs cover must still hold,
    // field by field, its old flags or the asked ones (a rewrite, or this
    // write, cut short leaves such a mix), and the stream must have those
    // frames, and no more when wholeStream; otherwise it fails with
    // kFramesDiffer. Like the writes above, it refuses what is not MPEG audio
    // and keeps checksums in step; a failure may leave headers changed in the
    // image, which is then not to be saved.
    bool WriteFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                         bool wholeStream);
    // Whether the header writes since the load or the last complete save
    // changed any byte of the image; a save without is a rewrite of the same
    // bytes.
    bool ImageChanged() const { return imageChanged_; }
    // How many frame headers the last header write changed, and how many
    // checksum fields (frame CRCs, LAME tag CRCs) it changed.
    int64_t HeadersChanged() const { return headersChanged_; }
    int64_t ChecksumsChanged() const { return checksumsChanged_; }
    // The gaps the last all-frames write stepped over, in stream order, the
    // junk before the first frame included.
    const std::vector<StreamGap>& Gaps() const { return gaps_; }
    // What the last locating passed over before the first frame that is
    // neither a tag nor the zero padding after an ID3v2 tag: junk, which
    // players skip; its length is 0 when there is none.
    const StreamGap& LeadingJunk() const { return leadingJunk_; }

    // Length in bytes of the frame whose header is h; 0 (and ErrorCode set)
    // when the sampling rate or bitrate is not valid.
    int32_t GetFrameLength(const std::array<uint8_t, 4>& h);

    int32_t ErrorCode() const { return errorCode_; }
    // The system's reason of the most recent failure ("Permission denied",
    // "is a FIFO", "2 GiB or larger", ...); empty where the number says all.
    const std::string& ErrorReason() const { return errorReason_; }
    using SaveState = velmora::SaveState;
    // The reason of a save that found the file changed, or swapped, on disk.
    static constexpr const char* kChangedOnDisk = ChangeWriter::kChangedOnDisk;
    // The reason of a save that another program's open or truncate cut short.
    static constexpr const char* kOpenedElsewhere = ChangeWriter::kOpenedElsewhere;
    // The loaded file's last-write time as it was at the load.
    timespec LoadedLastWriteTime() const { return loadedLastWrite_; }
    // The loaded file as its descriptor last saw it: at the load, then after
    // each save and time restore.
    const DiskStamp& FileStamp() const { return stamp_; }
    const std::array<uint8_t, 4>& Header() const { return header_; }
    int32_t FoundBits() const { return foundBits_; }
    int32_t FirstFrameOffset() const { return firstFrameOffset_; }
    int32_t AudioLength() const { return audioLength_; }

    bool PrivateChanged() const { return privateChanged_; }
    bool OriginalChanged() const { return originalChanged_; }
    bool CopyrightChanged() const { return copyrightChanged_; }
    bool EmphasisChanged() const { return emphasisChanged_; }

    bool HasImage() const { return image_.has_value(); }
    // The loaded bytes, empty without an image; reads all of them.
    std::span<const uint8_t> ImageBytes();
    // The bytes from offset, at most length of them, cut at the image's ends;
    // for readers such as the command-line tool that look past the first header.
    std::span<const uint8_t> ImageRange(int32_t offset, int32_t length);

  private:
    bool Fail(int32_t code, std::string reason = {});
    // The load behind both ways of opening: open(writable) opens file_.
    bool Load(const std::function<bool(bool writable)>& open, bool forWriting);
    // A read of the image from the file failed: the image cannot be trusted.
    bool ReadFailed();
    // Where the frame at offset whose header is h ends, the audio ends or
    // another frame header stands (in a tag the audio runs into, say); so
    // too for free format, whose header does not tell the frame's length.
    bool FrameFollows(int64_t offset, const FrameHeader::Bytes& h, int64_t audioEnd);
    // The gaps a write's walk stepped over, after the junk before the first frame.
    void KeepGaps(const WalkResult& walked);
    // Fails with kNoFrameSync, saying what stands at offset instead of a frame.
    bool FailNoFrameAt(int32_t offset);
    // A descriptor that may write the file at path, which must be the file loaded.
    bool OpenForWriting(const std::string& path);
    // The file is still the one loaded, unchanged, and path names it.
    bool StillAsLoaded(const std::string& path);
    // Reads exactly the array's size at the cursor; false when fewer bytes lie there.
    template <size_t N> bool ReadExact(std::array<uint8_t, N>& destination);
    bool ReadLittleEndian16(uint16_t& value);
    bool ReadLittleEndian32(int32_t& value);

    // The locating steps, in their order.
    void StepOverTrailingTags(int32_t imageSize);
    void StepOverApeTag();
    bool StepOverRiff();
    // The fixed layout of a "WAVE" file up to its data chunk.
    bool StepOverWaveLayout();
    // The chunks of a RIFF file from byte 12 on, for a file whose fixed
    // layout does not hold: the format chunk's tag and the data chunk.
    struct RiffChunks {
        std::optional<uint16_t> formatTag;
        int32_t dataOffset = -1; // the first byte of the data chunk's content
        int32_t dataSize = 0;
    };
    RiffChunks ReadRiffChunks(bool wave);
    // Steps the cursor onto the data chunk the chunks give, for a file whose
    // fixed layout failed; false, with that failure or a truer one, where
    // the chunks give none.
    bool StepOverRiffChunks(bool wave);
    // The audio's length from a RIFF data chunk's size field, at the cursor's
    // place: a size of 0, a negative one or one past the end of the file
    // (left by writers that stream) means up to the trailing tags.
    int32_t DataLength(int32_t dataSize);
    void StepOverId3v2();
    // Where the first frame is when no MPEG header stands at start, where
    // the tags end: past further ID3v2 tags and the zero padding after
    // them, the first confirmed stream within a bounded search. Records the
    // junk passed on the way.
    std::optional<int32_t> FindFirstFrame(int32_t start);

    bool SetFlag(int32_t value, int32_t highest, int32_t failure, FrameHeader::Field field,
                 bool& marker);
    // Copies the fields whose markers are set from Header into h.
    void ApplyPendingFlags(FrameHeader::Bytes& h) const;

    FrameHeader::Bytes HeaderAt(int32_t offset);
    // Every header write goes through here: the old bytes are at hand, so
    // whatever depends on a header (checksums) can be kept in step. An
    // unchanged header is not written unless always is set.
    void PutHeader(int32_t offset, const FrameHeader::Bytes& oldHeader,
                   const FrameHeader::Bytes& newHeader, bool always = false);
    // Writes a big-endian 16-bit checksum field.
    void PutCrcField(int32_t offset, uint16_t value);
    // Follows the LAME tag of the tag frame at offset, the first frame's or
    // that of a stream joined after it, until the operation ends.
    void KeepLameTag(int32_t offset);
    // Tells every LAME tag followed of a header before a write, or of bytes
    // that change.
    void NoteLameHeader(int32_t offset, const FrameHeader::Bytes& oldHeader,
                        std::span<const uint8_t> protectedFrame);
    void NoteLameChange(int32_t offset, std::span<const uint8_t> before,
                        std::span<const uint8_t> after);
    // Ends the following of the LAME tags whose music ends at or before
    // offset (all of them by default), writing the checksum fields that the
    // write operation kept valid.
    void FinishLameTags(int64_t before = std::numeric_limits<int64_t>::max());
    // Steps the walk onto the next frame a write writes, past the tag frames
    // of joined streams, whose LAME tags are followed from there.
    bool NextWrittenFrame(FrameWalk& walk);
    // Where the audio region ends, within the image.
    int32_t AudioEnd() const;
    // The bytes of the frame at offset that a checksum can cover, within the audio.
    std::span<const uint8_t> FrameAt(int32_t offset);
    // Reads the whole audio for a walk over every frame; false when the read fails.
    bool LoadAudio();
    // The all-frames walk proper; false where a frame's length cannot be
    // computed.
    bool WalkAllHeaders(HeaderVisitor* visitor);
    // WriteFrameFlags' walk; false where the frames differ from the runs.
    bool WalkFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                        bool wholeStream);
    // Prepares a header write operation: its count and the LAME tag keeper.
    void BeginWrite();

    RegularFile file_;
    std::optional<ByteImage> image_;
    // The memory of the last image, for the next one.
    ByteImage::Storage spare_;
    // The file as loaded or as this engine last wrote it.
    DiskStamp stamp_;
    timespec loadedLastWrite_{};
    ChangedRanges changes_;
    std::string errorReason_;
    int32_t foundBits_ = 0;
    int32_t firstFrameOffset_ = 0;
    int32_t audioLength_ = 0;
    bool privateChanged_ = false;
    bool originalChanged_ = false;
    bool copyrightChanged_ = false;
    bool emphasisChanged_ = false;
    bool imageChanged_ = false;
    int64_t headersChanged_ = 0;
    int64_t checksumsChanged_ = 0;
    std::vector<StreamGap> gaps_;
    StreamGap leadingJunk_;
    int32_t errorCode_ = 0;
    std::array<uint8_t, 4> header_{};
    // The LAME tags a write follows, the first frame's first; each is
    // dropped once its music lies behind the walk.
    std::vector<LameTag::Keeper> lameTags_;
};

} // namespace velmora
