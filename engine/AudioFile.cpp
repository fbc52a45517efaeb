// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AudioFile.h"

#include "engine/ErrorCodes.h"
#include "engine/FrameCrc.h"
#include "engine/FrameWalk.h"
#include "engine/Id3v2Tag.h"

#include <algorithm>
#include <cstdio>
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
constexpr int32_t kFoundApe = 64;

constexpr int32_t kId3v1Size = 128;
constexpr int32_t kId3v2HeaderSize = 10;
constexpr int32_t kLyricsTrailerSize = 15; // 6 size digits and "LYRICS200"
constexpr int32_t kApeFooterSize = 32;     // also the size of its header
constexpr uint32_t kApeHasHeader = 1U << 31;
constexpr uint32_t kApeIsHeader = 1U << 29;
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatMpeg = 0x50; // Layers I and II
constexpr uint16_t kWaveFormatMpegLayer3 = 0x55;
// A first frame that is not where the tags end is looked for within this
// many bytes that are no tag, and the chain that confirms it within this
// many more.
constexpr int64_t kSyncSearch = 64 * 1024;
constexpr int64_t kChainReach = 3 * 4096;

// More than any frame a checksum covers, tag frame included.
constexpr int32_t kFrameWindow = 8192;
// LAME tags a write follows at once at most.
constexpr size_t kMostLameTags = 16;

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

// Whether two headers hold the same bytes: one comparison, where the
// array's own would call memcmp for every frame of a walk.
bool SameHeader(const Bytes& a, const Bytes& b) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, a.data(), sizeof x);
    std::memcpy(&y, b.data(), sizeof y);
    return x == y;
}

// "a "LIST" chunk at byte 36": what stands where a data chunk was expected.
std::string ChunkText(const std::array<uint8_t, 4>& id, int32_t offset) {
    std::string text = "a \"";
    for (const uint8_t c : id) {
        text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    return text + "\" chunk at byte " + std::to_string(offset);
}

// "format tag 0x0050"
std::string FormatTagText(uint16_t tag) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%04X", tag);
    return std::string("format tag ") + hex.data();
}

uint32_t LittleEndian32At(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A header with sync whose version, layer, bitrate and sampling rate name
// MPEG audio (free format included): where the first frame may start.
bool MpegHeader(const FrameHeader::Bytes& h) {
    return FrameHeader::HasSync(h) && !FrameHeader::ReservedVersion(h) &&
           FrameHeader::Layer(h) != 0 && FrameHeader::Get(h, FrameHeader::kBitrateIndex) != 15 &&
           FrameHeader::SampleRate(h) != 0;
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
    result.state = writer.Write(stamp_, result.leased, path);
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
    StepOverApeTag();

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

    // The first frame starts where the wrappers and tags end when an MPEG
    // header stands there and another frame (or the audio's end) where its
    // frame ends, as it always did; otherwise it is looked for, as players
    // look for it, and only a stream found that way moves it.
    const int32_t start = image.seek(0, Origin::Current);
    Bytes h{};
    const bool whole = ReadExact(h);
    image.seek(start, Origin::Begin);
    if (ReadFailed()) {
        return false;
    }
    leadingJunk_ = {};
    const int64_t audioEnd = std::clamp<int64_t>(int64_t{start} + audioLength_, 0, image.size());
    if (!whole || !MpegHeader(h) || !FrameFollows(start, h, audioEnd)) {
        const std::optional<int32_t> found = FindFirstFrame(start);
        if (ReadFailed()) {
            return false;
        }
        if (found) {
            audioLength_ = Clamp32(int64_t{audioLength_} - (*found - start));
            firstFrameOffset_ = *found;
            return true;
        }
    }
    if (!whole || !FrameHeader::HasSync(h)) {
        return FailNoFrameAt(start);
    }
    firstFrameOffset_ = start;
    return true;
}

// Further ID3v2 tags are stepped over whole (a picture may hold bytes like
// frames), zeros after a tag are its padding, and what follows is searched
// for a header that starts a confirmed chain of frames; a tag that runs past
// the audio is not searched at all.
std::optional<int32_t> AudioFile::FindFirstFrame(int32_t start) {
    const int64_t audioEnd = int64_t{start} + audioLength_;
    const int64_t end = std::min<int64_t>(audioEnd, image_->size());
    if (start < 0 || start >= end) {
        return std::nullopt;
    }
    int64_t at = start;
    int64_t looked = 0; // bytes looked at that are no tag
    bool afterTag = (foundBits_ & kFoundId3v2) != 0;
    for (;;) {
        const std::span<const uint8_t> head = image_->Range(at, Id3v2Tag::kHeaderBytes);
        if (const int64_t tag = Id3v2Tag::Length(head); tag > 0) {
            if (at + tag > end) {
                return std::nullopt;
            }
            at += tag;
            afterTag = true;
            continue;
        }
        if (afterTag && Id3v2Tag::IsFooter(head)) {
            at += Id3v2Tag::kFooterBytes;
            continue;
        }
        if (!afterTag || at >= end) {
            break;
        }
        const std::span<const uint8_t> padding =
            image_->Range(at, std::min(kSyncSearch - looked, end - at));
        const auto zeros =
            std::find_if(padding.begin(), padding.end(), [](uint8_t b) { return b != 0; }) -
            padding.begin();
        at += zeros;
        looked += zeros;
        // Another tag may follow the padding.
        if (zeros == 0 || zeros == static_cast<int64_t>(padding.size())) {
            break;
        }
    }
    const int64_t before = std::min(end, at + kSyncSearch - looked);
    if (at >= before) {
        return std::nullopt;
    }
    const std::span<const uint8_t> window = image_->Range(at, before - at + kChainReach);
    if (window.empty()) {
        return std::nullopt;
    }
    const std::span<const uint8_t> loaded =
        image_->Loaded().first(static_cast<size_t>(at) + window.size());
    const int64_t found =
        FrameWalk(loaded, static_cast<int32_t>(at), Clamp32(audioEnd - at)).FindStream(at, before);
    if (found < 0) {
        return std::nullopt;
    }
    if (found > at) {
        leadingJunk_ = {at, found - at};
    }
    return static_cast<int32_t>(found);
}

// What stands there is said, as some of it is a tag or padding that
// players step over but this locating does not.
bool AudioFile::FailNoFrameAt(int32_t offset) {
    const std::span<const uint8_t> bytes = image_->Range(offset, 4);
    const std::string at = "byte " + std::to_string(offset);
    if (offset < 0 || bytes.size() < 4) {
        return Fail(ErrorCodes::kNoFrameSync, "the file ends at " + at);
    }
    if (std::memcmp(bytes.data(), "ID3", 3) == 0) {
        return Fail(ErrorCodes::kNoFrameSync, at + " holds another ID3v2 tag");
    }
    if (std::memcmp(bytes.data(), "3DI", 3) == 0) {
        return Fail(ErrorCodes::kNoFrameSync, at + " holds an ID3v2 footer");
    }
    if ((foundBits_ & kFoundId3v2) != 0 && bytes[0] == 0) {
        return Fail(ErrorCodes::kNoFrameSync, at + " holds padding after the ID3v2 tag");
    }
    return Fail(ErrorCodes::kNoFrameSync, "at " + at);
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

// An APE tag ends where the audio ends so far, before any Lyrics3 v2 block
// and ID3v1 tag: its footer, then its header when the footer's flags say so.
void AudioFile::StepOverApeTag() {
    ByteImage& image = *image_;
    if (audioLength_ < kApeFooterSize) {
        return;
    }
    image.seek(audioLength_ - kApeFooterSize, Origin::Begin);
    std::array<uint8_t, 8> preamble{};
    int32_t version = 0;
    int32_t size = 0;
    int32_t count = 0;
    int32_t flags = 0;
    if (!ReadExact(preamble) || !Is(preamble, "APETAGEX") || !ReadLittleEndian32(version) ||
        !ReadLittleEndian32(size) || !ReadLittleEndian32(count) || !ReadLittleEndian32(flags)) {
        return;
    }
    const auto bits = static_cast<uint32_t>(flags);
    const int64_t tagSize = int64_t{size} + ((bits & kApeHasHeader) != 0 ? kApeFooterSize : 0);
    if ((version != 1000 && version != 2000) || (bits & kApeIsHeader) != 0 ||
        size < kApeFooterSize || tagSize > audioLength_) {
        return;
    }
    if ((bits & kApeHasHeader) != 0) {
        image.seek(static_cast<int32_t>(audioLength_ - tagSize), Origin::Begin);
        if (!ReadExact(preamble) || !Is(preamble, "APETAGEX")) {
            return;
        }
    }
    audioLength_ = static_cast<int32_t>(audioLength_ - tagSize);
    foundBits_ |= kFoundApe;
}

// The cursor stands after "RIFF". The RIFF size and the format chunk's id and
// size are not read: both forms have a fixed layout up to their data chunk,
// which is taken first. A file it does not fit (a chunk before the data, a
// longer fact chunk, another MPEG format) is read by its chunks.
bool AudioFile::StepOverRiff() {
    ByteImage& image = *image_;
    image.seek(4, Origin::Current);
    std::array<uint8_t, 4> form{};
    if (!ReadExact(form)) {
        return !ReadFailed() && Fail(ErrorCodes::kRiffUnknownForm);
    }

    if (Is(form, "RMP3")) {
        std::array<uint8_t, 4> chunk{};
        int32_t dataSize = 0;
        if (ReadExact(chunk) && Is(chunk, "data") && ReadLittleEndian32(dataSize)) {
            audioLength_ = DataLength(dataSize);
            foundBits_ |= kFoundRmp3;
            return true;
        }
        if (ReadFailed()) {
            return false;
        }
        Fail(ErrorCodes::kRmp3NoData);
        return StepOverRiffChunks(false);
    }
    if (!Is(form, "WAVE")) {
        return Fail(ErrorCodes::kRiffUnknownForm);
    }
    if (StepOverWaveLayout()) {
        return true;
    }
    const bool otherLayout =
        errorCode_ == ErrorCodes::kWaveUnknownFormat || errorCode_ == ErrorCodes::kWaveNoData;
    return otherLayout && !ReadFailed() && StepOverRiffChunks(true);
}

bool AudioFile::StepOverWaveLayout() {
    ByteImage& image = *image_;
    image.seek(8, Origin::Current); // format chunk id and size
    uint16_t formatTag = 0;
    if (!ReadLittleEndian16(formatTag)) {
        return Fail(ErrorCodes::kWaveUnknownFormat);
    }
    if (formatTag == kWaveFormatPcm) {
        return Fail(ErrorCodes::kWavePcm);
    }
    if (formatTag != kWaveFormatMpegLayer3) {
        return Fail(ErrorCodes::kWaveUnknownFormat, FormatTagText(formatTag));
    }
    image.seek(14, Origin::Current); // channels up to bits per sample
    uint16_t extraSize = 0;
    if (!ReadLittleEndian16(extraSize)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    image.seek(extraSize, Origin::Current);
    std::array<uint8_t, 4> chunk{};
    if (!ReadExact(chunk)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    if (Is(chunk, "fact")) {
        image.seek(8, Origin::Current); // its size and 4 content bytes
        if (!ReadExact(chunk)) {
            return Fail(ErrorCodes::kWaveNoData);
        }
    }
    if (!Is(chunk, "data")) {
        return Fail(ErrorCodes::kWaveNoData, ChunkText(chunk, image.seek(-4, Origin::Current)));
    }
    int32_t dataSize = 0;
    if (!ReadLittleEndian32(dataSize)) {
        return Fail(ErrorCodes::kWaveNoData);
    }
    audioLength_ = DataLength(dataSize);
    foundBits_ |= kFoundWave;
    return true;
}

// Each chunk is its id, a little-endian size and that many bytes, padded to
// an even count. The walk ends at the data chunk once the format is known;
// a format chunk after the data is reached only past a data size that fits.
AudioFile::RiffChunks AudioFile::ReadRiffChunks(bool wave) {
    RiffChunks chunks;
    const int64_t size = image_->size();
    for (int64_t at = 12; at + 8 <= size;) {
        if (chunks.dataOffset >= 0 && (!wave || chunks.formatTag)) {
            break;
        }
        const std::span<const uint8_t> header = image_->Range(at, 8);
        if (header.size() < 8) {
            break;
        }
        const uint32_t length = LittleEndian32At(header.data() + 4);
        const int64_t content = at + 8;
        if (wave && !chunks.formatTag && std::memcmp(header.data(), "fmt ", 4) == 0) {
            const std::span<const uint8_t> tag =
                image_->Range(content, std::min<uint32_t>(length, 2));
            if (tag.size() == 2) {
                chunks.formatTag = static_cast<uint16_t>(tag[0] | (tag[1] << 8));
            }
        } else if (chunks.dataOffset < 0 && std::memcmp(header.data(), "data", 4) == 0) {
            chunks.dataOffset = static_cast<int32_t>(content);
            chunks.dataSize = static_cast<int32_t>(length);
            if (length == 0 || length > std::numeric_limits<int32_t>::max() ||
                content + length > size) {
                break;
            }
        }
        at = content + length + (length & 1);
    }
    return chunks;
}

bool AudioFile::StepOverRiffChunks(bool wave) {
    const RiffChunks chunks = ReadRiffChunks(wave);
    if (ReadFailed()) {
        return false;
    }
    if (wave) {
        // Without a format chunk, what the fixed layout found stands.
        if (!chunks.formatTag) {
            return false;
        }
        if (*chunks.formatTag == kWaveFormatPcm) {
            return Fail(ErrorCodes::kWavePcm);
        }
        if (*chunks.formatTag != kWaveFormatMpeg && *chunks.formatTag != kWaveFormatMpegLayer3) {
            return Fail(ErrorCodes::kWaveUnknownFormat, FormatTagText(*chunks.formatTag));
        }
    }
    if (chunks.dataOffset < 0) {
        return wave && errorCode_ != ErrorCodes::kWaveNoData
                   ? Fail(ErrorCodes::kWaveNoData, "none in the file")
                   : false;
    }
    image_->seek(chunks.dataOffset, Origin::Begin);
    audioLength_ = DataLength(chunks.dataSize);
    foundBits_ |= wave ? kFoundWave : kFoundRmp3;
    return true;
}

int32_t AudioFile::DataLength(int32_t dataSize) {
    const int32_t start = image_->seek(0, Origin::Current);
    if (dataSize > 0 && int64_t{start} + dataSize <= image_->size()) {
        return dataSize;
    }
    // The trailing tags' start, as the steps before the RIFF one found it.
    return audioLength_ - start;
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
    NoteLameHeader(offset, oldHeader, protectedFrame);
    const bool changed = !SameHeader(oldHeader, newHeader);
    if (changed) {
        imageChanged_ = true;
        ++headersChanged_;
    }
    if (changed || always) {
        changes_.Note(offset, oldHeader);
        image_->seek(offset, Origin::Begin);
        image_->write(newHeader.data(), static_cast<int32_t>(newHeader.size()));
        NoteLameChange(offset, oldHeader, newHeader);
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
    if (before != after) {
        imageChanged_ = true;
        ++checksumsChanged_;
    }
    changes_.Note(offset, before);
    image_->seek(offset, Origin::Begin);
    image_->write(after.data(), static_cast<int32_t>(after.size()));
    NoteLameChange(offset, before, after);
}

void AudioFile::NoteLameHeader(int32_t offset, const Bytes& oldHeader,
                               std::span<const uint8_t> protectedFrame) {
    for (LameTag::Keeper& keeper : lameTags_) {
        keeper.NoteHeader(offset, oldHeader, protectedFrame);
    }
}

void AudioFile::NoteLameChange(int32_t offset, std::span<const uint8_t> before,
                               std::span<const uint8_t> after) {
    for (LameTag::Keeper& keeper : lameTags_) {
        keeper.NoteChange(offset, before, after);
    }
}

// The tag frame's checksum fields and what they cover lie in its first bytes,
// which are read here so that the keeper may look at them by absolute offset.
void AudioFile::KeepLameTag(int32_t offset) {
    const Bytes h = HeaderAt(offset);
    const int32_t end = offset + static_cast<int32_t>(FrameAt(offset).size());
    LameTag::Keeper keeper;
    keeper.Begin(image_->Loaded(), offset, end);
    // Music CRCs that overlap are no joined files' but a crafted file's: the
    // tags followed at once stay few, so that every header costs little.
    if (!keeper.Following() || lameTags_.size() >= kMostLameTags) {
        return;
    }
    // The tag frame's own header is not written, but its keeper must know it.
    keeper.NoteHeader(offset, h,
                      FrameHeader::Protected(h) ? FrameAt(offset) : std::span<const uint8_t>{});
    lameTags_.push_back(std::move(keeper));
}

void AudioFile::BeginWrite() {
    headersChanged_ = 0;
    checksumsChanged_ = 0;
    gaps_.clear();
    lameTags_.clear();
    const int32_t end = firstFrameOffset_ + static_cast<int32_t>(FrameAt(firstFrameOffset_).size());
    lameTags_.emplace_back().Begin(image_->Loaded(), firstFrameOffset_, end);
}

void AudioFile::FinishLameTags(int64_t before) {
    for (size_t i = 0; i < lameTags_.size();) {
        if (lameTags_[i].MusicEnd() > before) {
            ++i;
            continue;
        }
        const LameTag::Keeper::Writes writes = lameTags_[i].Finish(image_->Loaded());
        lameTags_.erase(lameTags_.begin() + static_cast<std::ptrdiff_t>(i));
        for (const auto& field : {writes.music, writes.tag}) {
            if (field) {
                PutCrcField(field->offset, field->value);
            }
        }
    }
}

bool AudioFile::NextWrittenFrame(FrameWalk& walk) {
    while (walk.Next()) {
        if (!walk.IsTagFrame()) {
            return true;
        }
        // A joined stream's tag frame: no audio, and its LAME tag counts
        // only the music after it, so the tags of the streams before are done.
        const auto offset = static_cast<int32_t>(walk.Offset());
        FinishLameTags(offset);
        KeepLameTag(offset);
    }
    return false;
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

bool AudioFile::CheckMpegAudio() {
    if (!image_) {
        return Fail(ErrorCodes::kNoImage);
    }
    const Bytes h = HeaderAt(firstFrameOffset_);
    const std::string at = " at byte " + std::to_string(firstFrameOffset_);
    auto notMpeg = [this](const std::string& reason) {
        return !ReadFailed() && Fail(ErrorCodes::kNotMpegAudio, reason);
    };
    if (FrameHeader::ReservedVersion(h)) {
        return notMpeg("the header" + at + " has the reserved version");
    }
    if (FrameHeader::Layer(h) == 0) {
        return notMpeg("the header" + at + " has the reserved layer");
    }
    if (FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 15) {
        return notMpeg("the header" + at + " has the forbidden bitrate");
    }
    if (FrameHeader::SampleRate(h) == 0) {
        return notMpeg("the header" + at + " has the reserved sampling rate");
    }
    const bool follows = FrameFollows(firstFrameOffset_, h, AudioEnd());
    if (ReadFailed()) {
        return false;
    }
    if (follows) {
        return true;
    }
    return notMpeg("no frame header at byte " +
                   std::to_string(int64_t{firstFrameOffset_} + FrameHeader::FrameLength(h)) +
                   ", where the first frame ends");
}

bool AudioFile::FrameFollows(int64_t offset, const Bytes& h, int64_t audioEnd) {
    const int32_t length = FrameHeader::FrameLength(h);
    if (length == 0) {
        return true; // free format: the header does not tell the frame's length
    }
    const int64_t next = offset + length;
    const std::span<const uint8_t> after = next <= std::numeric_limits<int32_t>::max()
                                               ? image_->Range(next, 4)
                                               : std::span<const uint8_t>{};
    return next == audioEnd ||
           (after.size() == 4 && FrameHeader::HasSync({after[0], after[1], after[2], after[3]}));
}

// The whole of Header is written, marked fields or not.
// Only into MPEG audio: a file that merely starts with a sync pattern (a
// UTF-16 text, an AAC stream) is refused before anything changes.
bool AudioFile::WriteFirstHeader(HeaderVisitor* visitor) {
    if (!LocateFirstFrame() || !CheckMpegAudio()) {
        return false;
    }
    BeginWrite();
    const Bytes first = HeaderAt(firstFrameOffset_);
    if (visitor != nullptr) {
        visitor->Visit(first);
    }
    PutHeader(firstFrameOffset_, first, header_, true);
    FinishLameTags();
    if (ReadFailed()) {
        return false;
    }
    ClearPendingFlags();
    return true;
}

// Walks the stream frame by frame, each length taken from that frame's own
// header, so varying bitrate and padding are followed exactly. The first
// header is written whole; later ones take only the marked fields. Where the
// sync is lost the walk goes on at the next confirmed stream, past the gap;
// the tag frames of joined streams are not written. A frame whose length
// cannot be computed fails the write, leaving the headers written so far
// changed in the image.
bool AudioFile::WriteAllHeaders(HeaderVisitor* visitor) {
    if (!LocateFirstFrame() || !CheckMpegAudio() || !LoadAudio()) {
        return false;
    }
    BeginWrite();
    const bool walked = WalkAllHeaders(visitor);
    FinishLameTags();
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

void AudioFile::KeepGaps(const WalkResult& walked) {
    gaps_ = walked.gaps;
    if (leadingJunk_.length > 0) {
        gaps_.insert(gaps_.begin(), leadingJunk_);
    }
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
    while (NextWrittenFrame(walk)) {
        const Bytes& old = walk.Header();
        if (visitor != nullptr) {
            visitor->Visit(old);
        }
        Bytes h = old;
        ApplyPendingFlags(h);
        PutHeader(static_cast<int32_t>(walk.Offset()), old, h);
    }
    KeepGaps(walk.Result());
    // A header whose length cannot be computed fails the write, with the reason.
    return walk.Result().end != WalkEnd::BadFrame || GetFrameLength(walk.Header()) != 0;
}

bool AudioFile::WriteFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                                bool wholeStream) {
    if (!LocateFirstFrame() || !CheckMpegAudio()) {
        return false;
    }
    // The walk reads every header the runs cover; CheckMpegAudio has read
    // the first one.
    const bool firstFrameOnly = runs.size() == 1 && runs.front().frames == 1;
    if ((wholeStream || !firstFrameOnly) && !LoadAudio()) {
        return false;
    }
    BeginWrite();
    if (!WalkFrameFlags(runs, asked, wholeStream)) {
        return Fail(ErrorCodes::kFramesDiffer);
    }
    FinishLameTags();
    return !ReadFailed();
}

bool AudioFile::WalkFrameFlags(const std::vector<FlagRun>& runs, const AskedFlags& asked,
                               bool wholeStream) {
    FrameWalk walk(image_->Loaded(), firstFrameOffset_, audioLength_);
    FlagRunReader reader(runs);
    for (; !reader.Done(); reader.Next()) {
        if (!NextWrittenFrame(walk)) {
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
    KeepGaps(walk.Result());
    return !wholeStream || !NextWrittenFrame(walk);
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
