// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

#include "engine/ByteImage.h"
#include "engine/HeldFolder.h"

namespace velmora {

// Which file a descriptor names and the state it was in: another program's
// write changes the size or the last-write time, and the status-change time
// even when the writer puts the last-write time back (nobody can set it).
struct DiskStamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    timespec lastWrite{};
    timespec change{};

    bool SameFile(const DiskStamp& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const DiskStamp& other) const;
};

// One open regular file, reached only through its descriptor once opened:
// reads and writes at offsets, its stamp and its last-write time. Only regular
// files are opened, checked before opening (so no device is ever opened) and
// after (in case the name was swapped in between), and never blocking. Every
// failure leaves the system's reason in Reason().
class RegularFile : public ByteImage::Source {
  public:
    // The write call; tests put one in that fails part-way, and an empty
    // function puts the system's pwrite back.
    using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size, off_t at)>;

    RegularFile() = default;
    ~RegularFile() override;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the existing regular file at path for reading, or for reading and
    // writing. A symbolic link is followed: the user may name one.
    bool Open(const std::string& path, bool writable);
    // Opens the regular file at below, a path under the held folder, as Open
    // does, but never following a symbolic link on the way nor the file's
    // own: for a file that a folder search found there.
    bool OpenBeneath(const HeldFolder& folder, const std::string& below, bool writable);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool Writable() const { return writable_; }

    // The file's state now, and as it was when opened.
    std::optional<DiskStamp> Stamp();
    const DiskStamp& OpenStamp() const { return openStamp_; }
    // Whether path names the file of stamp (a file renamed over it does not).
    bool IsNamedBy(const std::string& path, const DiskStamp& stamp);

    // Exactly size bytes at offset; false on an error or a file that ends early.
    // Many bytes are copied from a mapping of the file where a lease keeps
    // others from cutting it meanwhile: much cheaper than the system's read
    // on some machines.
    bool ReadAt(int64_t offset, uint8_t* data, size_t size) override;
    // All size bytes at offset, the file neither truncated nor extended.
    bool WriteAt(int64_t offset, const uint8_t* data, size_t size);
    // Sets the last-write time; the last-access time stays as the system makes it.
    bool SetLastWriteTime(const timespec& time);

    // A write lease keeps other programs out while the file is written: the
    // system grants it only while no other descriptor has the file open (in
    // any process), and then holds back another open or truncate until the
    // lease is released, asking for it back (a break) meanwhile. False where
    // none can be had: the file is open elsewhere, this user neither owns it
    // nor has CAP_LEASE, or its file system has no leases.
    bool TakeWriteLease();
    // Whether the lease is still whole: false once another program asked for
    // the file. Asked between writes, so the break's SIGIO is not needed: the
    // first lease gives it a handler that does nothing, unless the program
    // has one, for its default would end the process.
    bool LeaseHeld();
    void ReleaseLease();

    const std::string& Reason() const { return reason_; }
    void SetReason(std::string reason) { reason_ = std::move(reason); }

    static void SetWriteFunctionForTesting(WriteFunction write);

  private:
    bool FailWithErrno();
    // ReadAt through a read-only mapping, under a lease taken for the copy
    // (unless one is held already): without it, another program cutting the
    // file short would end this process (SIGBUS) at the first page past its
    // new end. False, having copied perhaps part, where no lease can be had,
    // the file is shorter, or the lease is asked back during the copy.
    bool ReadMapped(int64_t offset, uint8_t* data, size_t size);
    // Keeps fd, just opened, when it is a regular file; closes it otherwise.
    bool Adopt(int fd, bool writable);

    int fd_ = -1;
    bool writable_ = false;
    bool leased_ = false;
    DiskStamp openStamp_;
    std::string reason_;
};

} // namespace velmora
