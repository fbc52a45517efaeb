// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velmora {

// A folder held open by its descriptor, and what lies below it reached
// through that descriptor only: no step may be a symbolic link or lead out of
// the folder (openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or, where
// the kernel has no openat2, one openat with O_NOFOLLOW per step). A folder
// searched for files is held from the search on, so that a folder below it
// swapped for a link afterwards is refused rather than followed.
class HeldFolder {
  public:
    // Opens the folder at path by its name, a link followed: the user named
    // it. Empty, with errno set, when it cannot be opened as a folder.
    static std::optional<HeldFolder> Open(const std::string& path);

    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    int Descriptor() const { return fd_; }

    // Opens below, a relative path ("." for the folder itself), with flags as
    // for openat. Returns the descriptor, or -1 with errno set: ELOOP when a
    // step is a symbolic link, EXDEV when below leads out of the folder.
    int OpenBelow(const std::string& below, int flags) const;

    // Why OpenBelow failed with error, in words: for a step that is a
    // symbolic link the system's words would mislead.
    static std::string FailureReason(int error);

    // Said of a file found by a folder search that is itself a link.
    static constexpr const char* kLinkReason =
        "is a symbolic link, which a folder search does not follow";
    // Said when a folder below the searched one is now a link.
    static constexpr const char* kLinkOnPathReason =
        "a folder on its path was replaced by a symbolic link";

  private:
    explicit HeldFolder(int fd) : fd_(fd) {}
    int OpenStepByStep(const std::string& below, int flags) const;

    int fd_ = -1;
};

} // namespace velmora
