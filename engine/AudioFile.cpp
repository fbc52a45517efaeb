// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AudioFile.h"

#include "engine/ErrorCodes.h"
#include "engine/FrameCrc.h"
#include "engine/FrameWalk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace velmora {

namespace {

using Origin = ByteImage::Origin;
using FrameHeader::Bytes;

// FoundBits: what the last locating stepped over.
constexpr int32_t kFoundId3v1 = 2;
constexpr int32_t kFoundLyrics3 = 4;
constexpr int32_t kFoundId3v2 = 8;
constexpr int32_t kFoundRmp3 = 16;
constexpr int32_t kFoundWave = 32;

constexpr int32_t kId3v1Size = 128;
constexpr int32_t kId3v2HeaderSize = 10;
constexpr int32_t kLyricsTrailerSize = 15; // 6 size digits and "LYRICS200"
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatMpegLayer3 = 0x55;

// More than any frame a checksum covers, tag frame included.
constexpr int32_t kFrameWindow = 8192;

template <size_t N, size_t M> bool Is(const std::array<uint8_t, N>& bytes, const char (&text)[M]) {
    static_assert(M - 1 <= N);
    return std::memcmp(bytes.data(), text, M - 1) == 0;
}

// Sizes from hostile files can push a length past the 32-bit range; it stops
// at the limit instead of wrapping.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsSpace(uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The Lyrics3 v2 size field: leading white space, one optional sign, then
// decimal digits up to the first other character; no digit gives 0.
int32_t ParseLyricsSize(const std::array<uint8_t, 6>& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::span<const uint8_t> AudioFile::ImageBytes() {
    return image_ ? image_->bytes() : std::span<const uint8_t>{};
}

std::span<const uint8_t> AudioFile::ImageRange(int32_t offset, int32_t length) {
    return image_ ? image_->Range(offset, length) : std::span<const uint8_t>{};
}

bool AudioFile::Fail(int32_t code, std::string reason) {
    errorCode_ = code;
    errorReason_ = std::move(reason);
    return false;
}

bool AudioFile::ReadFailed() {
    return image_ && image_->Failed() && !Fail(ErrorCodes::kCannotRead, file_.Reason());
}

template <size_t N> bool AudioFile::ReadExact(std::array<uint8_t, N>& destination) {
    return image_->read(destination.data(), static_cast<int32_t>(N)) == static_cast<int32_t>(N);
}

bool AudioFile::ReadLittleEndian16(uint16_t& value) {
    std::array<uint8_t, 2> b{};
    if (!ReadExact(b)) {
        return false;
    }
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool AudioFile::ReadLittleEndian32(int32_t& value) {
    std::array<uint8_t, 4> b{};
    if (!ReadExact(b)) {
        return false;
    }
    const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    value = static_cast<int32_t>(u);
    return true;
}

bool AudioFile::LoadFromFile(const std::string& path, bool forWriting) {
    return Load([&](bool writable) { return file_.Open(path, writable); }, forWriting);
}

bool AudioFile::LoadBeneath(const HeldFolder& folder, const std::string& below, bool forWriting) {
    return Load([&](bool writable) { return file_.OpenBeneath(folder, below, writable); },
                forWriting);
}

bool AudioFile::Load(const std::function<bool(bool writable)>& open, bool forWriting) {
    if (image_) {
        spare_ = image_->TakeStorage();
        image_.reset();
    }
    changes_.Clear();
    imageChanged_ = false;
    // A file that may only be read still loads; its save fails and says why.
    if (!open(forWriting) && (!forWriting || !open(false))) {
        return Fail(ErrorCodes::kCannotOpen, file_.Reason());
    }
    const DiskStamp& stamp = file_.OpenStamp();
    // Offsets inside the engine are signed 32-bit: refuse 2 GiB and more
    // before any size or offset could overflow.
    if (stamp.size > std::numeric_limits<int32_t>::max()) {
        file_.Close();
        return Fail(ErrorCodes::kCannotRead, "2 GiB or larger");
    }
    try {
        image_.emplace(std::move(spare_), static_cast<int32_t>(stamp.size), file_);
    } catch (const std::bad_alloc&) {
        spare_ = {};
        file_.Close();
        return Fail(ErrorCodes::kCannotRead, "out of memory");
    }
    spare_ = {};
    stamp_ = stamp;
    loadedLastWrite_ = stamp.lastWrite;
    return true;
}

bool AudioFile::OpenForWriting(const std::string& path) {
    if (!file_.Writable()) {
        RegularFile writable;
        if (!writable.Open(path, true)) {
            return Fail(ErrorCodes::kCannotWrite, writable.Reason());
        }
        if (!writable.OpenStamp().SameFile(stamp_)) {
            return Fail(ErrorCodes::kCannotWrite, kChangedOnDisk);
        }
        file_ = std::move(writable);
    }
    return true;
}

bool AudioFile::StillAsLoaded(const std::string& path) {
    // Nothing is written into a file that another program changed since the
    // load, nor through a descriptor that the path no longer names.
    const std::optional<DiskStamp> now = file_.Stamp();
    return now && *now == stamp_ && file_.IsNamedBy(path, *now);
}

AudioFile::SaveResult AudioFile::Save(const std::string& path, std::optional<timespec> lastWrite) {
    SaveResult result;
    if (!image_) {
        Fail(ErrorCodes::kNoImage);
        return result;
    }
    if (!file_.IsOpen()) {
        Fail(ErrorCodes::kCannotWrite, kChangedOnDisk);
        return result;
    }
    if (!OpenForWriting(path)) {
        return result;
    }
    // The lease comes first, so that the file checked is the file written.
    result.leased = file_.TakeWriteLease();
    if (!StillAsLoaded(path)) {
        file_.ReleaseLease();
        Fail(ErrorCodes::kCannotWrite, kChangedOnDisk);
        return result;
    }
    ChangeWriter writer(file_, *image_, changes_);
    result.state = writer.Write(stamp_, result.leased);
    if (result.Saved()) {
        changes_.Clear();
        imageChanged_ = false;
        if (lastWrite && !file_.SetLastWriteTime(*lastWrite)) {
            result.timeNotKept = file_.Reason();
        }
    } else {
        Fail(ErrorCodes::kCannotWrite, writer.Reason());
    }
    file_.ReleaseLease();
    // Whatever this engine wrote, the file is as it left it, and a later save
    // may write it again; not so a file another program changed meanwhile.
    if (!writer.Interfered()) {
        if (const std::optional<DiskStamp> stamp = file_.Stamp()) {
            stamp_ = *stamp;
        }
    }
    return result;
}

void AudioFile::ReleaseImage() {
    CloseFile();
    spare_ = {};
}

void AudioFile::CloseFile() {
    if (image_) {
        spare_ = image_->TakeStorage();
        image_.reset();
    }
    changes_.Clear();
    imageChanged_ = false;
    file_.Close();
}

bool AudioFile::LocateFirstFrame() {
    if (!image_) {
        return Fail(ErrorCodes::kNoImage);
    }
    ByteImage& image = *image_;
    foundBits_ = 0;
    const int32_t imageSize = image.seek(0, Origin::End);
    audioLength_ = imageSize;

    StepOverTrailingTags(imageSize);

    image.seek(0, Origin::Begin);
    std::array<uint8_t, 4> riff{};
    if (ReadExact(riff) && Is(riff, "RIFF")) {
        if (!StepOverRiff()) {
            return false;
        }
    } else {
        image.seek(0, Origin::Begin);
    }

    StepOverId3v2();

    // No search for a sync: the first frame starts exactly where the
    // wrappers and tags end.
    const int32_t start = image.seek(0, Origin::Current);
    Bytes h{};
    const bool whole = ReadExact(h);
    image.seek(start, Origin::Begin);
    if (ReadFailed()) {
        return false;
    }
    if (!whole || !FrameHeader::HasSync(h)) {
        return Fail(ErrorCodes::kNoFrameSync);
    }
    firstFrameOffset_ = start;
    return true;
}

void AudioFile::StepOverTrailingTags(int32_t imageSize) {
    ByteImage& image = *image_;
    image.seek(-kId3v1Size, Origin::End);
    std::array<uint8_t, 3> tag{};
    if (ReadExact(tag) && Is(tag, "TAG")) {
        audioLength_ = imageSize - kId3v1Size;
        foundBits_ |= kFoundId3v1;
    }

    // "LYRICS200" ends where an ID3v1 tag would begin, whether or not one is
    // there; after a full read above the cursor is 137 bytes before the end.
    image.seek(-12, Origin::Current);
    std::array<uint8_t, 9> lyricsEnd{};
    if (!ReadExact(lyricsEnd) || !Is(lyricsEnd, "LYRICS200")) {
        return;
    }
    image.seek(-kLyricsTrailerSize, Origin::Current);
    std::array<uint8_t, 6> digits{};
    if (!ReadExact(digits)) {
        return; // a file too short to hold the size field holds no Lyrics3 block
    }
    const int64_t blockSize = int64_t{ParseLyricsSize(digits)} + kLyricsTrailerSize;
    audioLength_ = Clamp32(audioLength_ - blockSize);
    foundBits_ |= kFoundLyrics3;
}

// The cursor stands after "RIFF". The RIFF size and the format chunk's id and
// size are not read: both forms have a fixed layout up to their data chunk.
bool AudioFile::StepOverRiff() {
    ByteImage& image = *image_;
    image.seek(4, Origin::Current);
    std::array<uint8_t, 4> form{};
    if (!ReadExact(form)) {
        return !ReadFailed() && Fail(ErrorCodes::kRiffUnknownForm);
    }

    std::array<uint8_t, 4> chunk{};
    int32_t dataSize = 0;
    if (Is(form, "RMP3")) {
        if (!ReadExact(chunk) || !Is(chunk, "data") || !ReadLittleEndian32(dataSize)) {
            return Fail(ErrorCodes::kRmp3NoData);
        }
        audioLength_ = dataSize;
        foundBits_ |= kFoundRmp3;
        return true;
    }
    if (!Is(form, "WAVE")) {
        return Fail(ErrorCodes::kRiffUnknownForm);
    }

    image.seek(8, Origin::Current); // format chunk id and size
    uint16_t formatTag = 0;
    if (!ReadLittleEndian16(formatTag)) {
        return Fail(ErrorCodes::kWaveUnknownFormat);
    }
    if (formatTag == kWaveFormatPcm) {
        return Fail(ErrorCodes::kWavePcm);
    }
    if (formatTag != kWaveFormatMpegLayer3) {
        return Fail(ErrorCodes::kWaveUnknownFormat);
    }
    image.seek(14, Origin::Current); // channels up to bits per sample
    uint16_t extraSize = 0;
    if (!ReadLittleEndian16(extraSize)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    image.seek(extraSize, Origin::Current);
    if (!ReadExact(chunk)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    if (Is(chunk, "fact")) {
        image.seek(8, Origin::Current); // its size and 4 content bytes
        if (!ReadExact(chunk)) {
            return Fail(ErrorCodes::kWaveNoData);
        }
    }
    if (!Is(chunk, "data") || !ReadLittleEndian32(dataSize)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    audioLength_ = dataSize;
    foundBits_ |= kFoundWave;
    return true;
}

// One ID3v2 tag at the cursor is stepped over; its version, flags and footer
// are not looked at. A header cut short by the end of the image is no tag.
void AudioFile::StepOverId3v2() {
    ByteImage& image = *image_;
    const int32_t start = image.seek(0, Origin::Current);
    std::array<uint8_t, 4> id{};
    const bool whole = ReadExact(id);
    image.seek(start, Origin::Begin);
    if (!whole || !Is(id, "ID3")) {
        return;
    }
    image.seek(6, Origin::Current);
    std::array<uint8_t, 4> s{};
    if (!ReadExact(s)) {
        image.seek(start, Origin::Begin);
        return;
    }
    // Syncsafe, but the last byte is taken whole, top bit included.
    const int32_t tagSize =
        ((s[0] & 0x7F) << 21) | ((s[1] & 0x7F) << 14) | ((s[2] & 0x7F) << 7) | s[3];
    image.seek(tagSize, Origin::Current);
    audioLength_ = Clamp32(int64_t{audioLength_} - tagSize - kId3v2HeaderSize);
    foundBits_ |= kFoundId3v2;
}

bool AudioFile::ReadHeader() {
    if (!LocateFirstFrame()) {
        return false;
    }
    header_ = HeaderAt(firstFrameOffset_);
    ClearPendingFlags();
    return true;
}

bool AudioFile::SetFlag(int32_t value, int32_t highest, int32_t failure, FrameHeader::Field field,
                        bool& marker) {
    if (value < 0 || value > highest) {
        return Fail(failure);
    }
    FrameHeader::Put(header_, field, value);
    marker = true;
    return true;
}

bool AudioFile::SetPrivate(int32_t value) {
    return SetFlag(value, 1, ErrorCodes::kPrivateOutOfRange, FrameHeader::kPrivate,
                   privateChanged_);
}

bool AudioFile::SetOriginal(int32_t value) {
    return SetFlag(value, 1, ErrorCodes::kOriginalOutOfRange, FrameHeader::kOriginal,
                   originalChanged_);
}

bool AudioFile::SetCopyright(int32_t value) {
    return SetFlag(value, 1, ErrorCodes::kCopyrightOutOfRange, FrameHeader::kCopyright,
                   copyrightChanged_);
}

// The reserved value 2 is accepted and written like the others.
bool AudioFile::SetEmphasis(int32_t value) {
    return SetFlag(value, 3, ErrorCodes::kEmphasisOutOfRange, FrameHeader::kEmphasis,
                   emphasisChanged_);
}

void AudioFile::ClearPendingFlags() {
    privateChanged_ = false;
    originalChanged_ = false;
    copyrightChanged_ = false;
    emphasisChanged_ = false;
}

void AudioFile::ApplyPendingFlags(Bytes& h) const {
    if (privateChanged_) {
        FrameHeader::Copy(h, header_, FrameHeader::kPrivate);
    }
    if (copyrightChanged_) {
        FrameHeader::Copy(h, header_, FrameHeader::kCopyright);
    }
    if (originalChanged_) {
        FrameHeader::Copy(h, header_, FrameHeader::kOriginal);
    }
    if (emphasisChanged_) {
        FrameHeader::Copy(h, header_, FrameHeader::kEmphasis);
    }
}

// Read straight from the bytes: the walk calls this once a frame, and the
// callers have already checked that the 4 bytes lie inside the image. All
// zeros (no sync) where they do not.
Bytes AudioFile::HeaderAt(int32_t offset) {
    Bytes h{};
    const std::span<const uint8_t> bytes = image_->Range(offset, static_cast<int32_t>(h.size()));
    if (offset >= 0 && bytes.size() == h.size()) {
        std::memcpy(h.data(), bytes.data(), h.size());
    }
    return h;
}

void AudioFile::PutHeader(int32_t offset, const Bytes& oldHeader, const Bytes& newHeader,
                          bool always) {
    // A protected frame's CRC covers the flags: it follows the change so that
    // a valid CRC stays valid. An unchanged header is looked at too, as a
    // rewrite cut short may have left its CRC behind. Only the flags differ
    // between the two headers, the protection bit not.
    const std::span<const uint8_t> protectedFrame =
        FrameHeader::Protected(oldHeader) ? FrameAt(offset) : std::span<const uint8_t>{};
    lameTag_.NoteHeader(offset, oldHeader, protectedFrame);
    if (oldHeader != newHeader) {
        imageChanged_ = true;
        ++headersChanged_;
    }
    if (oldHeader != newHeader || always) {
        changes_.Note(offset, oldHeader);
        image_->seek(offset, Origin::Begin);
        image_->write(newHeader.data(), static_cast<int32_t>(newHeader.size()));
        lameTag_.NoteChange(offset, oldHeader, newHeader);
    }
    if (!protectedFrame.empty()) {
        if (const auto crc = FrameCrc::FollowHeaderChange(protectedFrame, oldHeader)) {
            PutCrcField(offset + FrameCrc::kFieldOffset, *crc);
        }
    }
}

void AudioFile::PutCrcField(int32_t offset, uint16_t value) {
    std::array<uint8_t, 2> before{};
    image_->seek(offset, Origin::Begin);
    image_->read(before.data(), static_cast<int32_t>(before.size()));
    const std::array<uint8_t, 2> after{static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value & 0xFF)};
    imageChanged_ = imageChanged_ || before != after;
    changes_.Note(offset, before);
    image_->seek(offset, Origin::Begin);
    image_->write(after.data(), static_cast<int32_t>(after.size()));
    lameTag_.NoteChange(offset, before, after);
}

// The tag frame is the first frame; its checksum fields and what they cover
// lie in its first bytes, which are read here so that the keeper may look at
// them by absolute offset.
void AudioFile::BeginWrite() {
    headersChanged_ = 0;
    const int32_t end = firstFrameOffset_ + static_cast<int32_t>(FrameAt(firstFrameOffset_).size());
    lameTag_.Begin(image_->Loaded(), firstFrameOffset_, end);
}

void AudioFile::FinishLameTag() {
    const LameTag::Keeper::Writes writes = lameTag_.Finish(image_->Loaded());
    for (const auto& field : {writes.music, writes.tag}) {
        if (field) {
            PutCrcField(field->offset, field->value);
        }
    }
}

int32_t AudioFile::AudioEnd() const {
    return Clamp32(
        std::clamp<int64_t>(int64_t{firstFrameOffset_} + audioLength_, 0, image_->size()));
}

std::span<const uint8_t> AudioFile::FrameAt(int32_t offset) {
    const int32_t end = AudioEnd();
    if (offset < 0 || offset >= end) {
        return {};
    }
    // What a checksum covers lies inside the frame: no more is read, unless
    // the header does not tell the frame's length (free format).
    const int32_t length = FrameHeader::FrameLength(HeaderAt(offset));
    return image_->Range(offset, std::min(end - offset, length > 0 ? length : kFrameWindow));
}

bool AudioFile::IsMpegAudio() {
    const Bytes h = HeaderAt(firstFrameOffset_);
    const bool reservedVersion =
        FrameHeader::Get(h, FrameHeader::kSyncLow) == FrameHeader::kSyncLowMpeg25 &&
        FrameHeader::Get(h, FrameHeader::kVersionLow) == 1;
    if (reservedVersion || FrameHeader::Layer(h) == 0 ||
        FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 15 || FrameHeader::SampleRate(h) == 0) {
        return false;
    }
    const int32_t length = FrameHeader::FrameLength(h);
    if (length == 0) {
        return true; // free format: the header does not tell the frame's length
    }
    // The walk's step from the first frame reads the header where it ends.
    image_->Range(firstFrameOffset_, int64_t{length} + 4);
    FrameWalk walk(image_->Loaded(), firstFrameOffset_, audioLength_);
    walk.Next();
    if (walk.Next()) {
        return true;
    }
    // Where the audio ends, or a frame header past it (in a tag the audio
    // runs into, say).
    const int64_t next = walk.Result().stopOffset;
    return next == AudioEnd() || (next + 4 <= image_->size() &&
                                  FrameHeader::HasSync(HeaderAt(static_cast<int32_t>(next))));
}

// The whole of Header is written, marked fields or not.
// Only into MPEG audio: a file that merely starts with a sync pattern (a
// UTF-16 text, an AAC stream) is refused before anything changes.
bool AudioFile::WriteFirstHeader(HeaderVisitor* visitor) {
    if (!LocateFirstFrame()) {
        return false;
    }
    if (!IsMpegAudio()) {
        return !ReadFailed() && Fail(ErrorCodes::kNotMpegAudio, "not MPEG audio");
    }
    BeginWrite();
    const Bytes first = HeaderAt(firstFrameOffset_);
    if (visitor != nullptr) {
        visitor->Visit(first);
    }
    PutHeader(firstFrameOffset_, first, header_, true);
    FinishLameTag();
    if (ReadFailed()) {
        return false;
    }
    ClearPendingFlags();
    return true;
}

// Walks the stream frame by frame, each length taken from that frame's own
// header, so varying bitrate and padding are followed exactly. The first
// header is written whole; later ones take only the marked fields. A frame
// without sync ends the walk with success (there is no search for a lost
// sync); a frame whose length cannot be computed fails it, leaving the headers
// written so far changed in the image.
bool AudioFile::WriteAllHeaders(HeaderVisitor* visitor) {
    if (!LocateFirstFrame()) {
        return false;
    }
    if (!IsMpegAudio()) {
        return !ReadFailed() && Fail(ErrorCodes::kNotMpegAudio, "not MPEG audio");
    }
    if (!LoadAudio()) {
        return false;
    }
    BeginWrite();
    const bool walked = WalkAllHeaders(visitor);
    FinishLameTag();
    if (!walked || ReadFailed()) {
        return false;
    }
    ClearPendingFlags();
    return true;
}

bool AudioFile::LoadAudio() {
    // One read of the whole audio beats one per block. The few bytes after it
    // come along, as the music an encoder's tag counts may run into them and a
    // rewrite cut short has the music CRC read whole.
    image_->Range(firstFrameOffset_, image_->size() - firstFrameOffset_);
    return !ReadFailed();
}

bool AudioFile::WalkAllHeaders(HeaderVisitor* visitor) {
    const Bytes first = HeaderAt(firstFrameOffset_);
    if (visitor != nullptr) {
        visitor->Visit(first);
    }
    // Written before the walk steps onto it: the first frame's length is
    // that of the header written.
    PutHeader(firstFrameOffset_, first, header_, true);
    FrameWalk walk(image_->Loaded(), firstFrameOffset_, audioLength_);
    walk.Next();
    while (walk.Next()) {
        const Bytes& old = walk.Header();
        if (visitor != nullptr) {
            visitor->Visit(old);
        }
        Bytes h = old;
        ApplyPendingFlags(h);
        PutHeader(static_cast<int32_t>(walk.Offset()), old, h);
    }
    // A header whose length cannot be computed fails the write, with the reason.
    return walk.Result().end != WalkEnd::BadFrame || GetFrameLength(walk.Header()) != 0;
}

bool AudioFile::WriteFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                                bool wholeStream) {
    if (!LocateFirstFrame()) {
        return false;
    }
    if (!IsMpegAudio()) {
        return !ReadFailed() && Fail(ErrorCodes::kNotMpegAudio, "not MPEG audio");
    }
    // The walk reads every header the runs cover; IsMpegAudio has read the
    // first one.
    const bool firstFrameOnly = runs.size() == 1 && runs.front().frames == 1;
    if ((wholeStream || !firstFrameOnly) && !LoadAudio()) {
        return false;
    }
    BeginWrite();
    if (!WalkFrameFlags(runs, asked, wholeStream)) {
        return Fail(ErrorCodes::kFramesDiffer);
    }
    FinishLameTag();
    return !ReadFailed();
}

bool AudioFile::WalkFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                               bool wholeStream) {
    FrameWalk walk(image_->Loaded(), firstFrameOffset_, audioLength_);
    FlagRunReader reader(runs);
    for (; !reader.Done(); reader.Next()) {
        if (!walk.Next()) {
            return false;
        }
        const Bytes& now = walk.Header();
        const int old = reader.Flags();
        if (!asked.LeftFrom(FlagBits::Pack(now), old)) {
            return false;
        }
        Bytes h = now;
        FlagBits::Unpack(h, old);
        PutHeader(static_cast<int32_t>(walk.Offset()), now, h);
    }
    return !wholeStream || !walk.Next();
}

int32_t AudioFile::GetFrameLength(const Bytes& h) {
    const bool mpeg25 = FrameHeader::Version(h) == MpegVersion::Mpeg25;
    if (FrameHeader::SampleRate(h) == 0) {
        Fail(mpeg25 ? ErrorCodes::kMpeg25BadRate : ErrorCodes::kBadRate);
        return 0;
    }
    if (FrameHeader::BitrateKbps(h) == 0) {
        Fail(mpeg25 ? ErrorCodes::kMpeg25BadBitrate : ErrorCodes::kBadBitrate);
        return 0;
    }
    return FrameHeader::FrameLength(h);
}

} // namespace velmora
