// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FolderSearch.h"

#include "batch/FileGathering.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 3> kSupportedExtensions{".mp3", ".rmp", ".wav"};

// Only A to Z are lowered, whatever the locale: other bytes may belong to a
// multibyte character.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// An entry of a folder, as the search sorts it.
enum class EntryKind { File, Folder, LinkToFolder };

EntryKind KindOf(DIR* dir, const dirent& entry) {
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        // Some file systems leave the type to a separate look-up.
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::File;
        }
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
        return EntryKind::Folder;
    }
    if (type == DT_LNK) {
        struct stat target {};
        if (::fstatat(::dirfd(dir), entry.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
            return EntryKind::LinkToFolder;
        }
    }
    // Everything else has no folder to enter and is judged by its name; a FIFO
    // or a device so named fails later, at its open test.
    return EntryKind::File;
}

// A folder being read, from a descriptor that it takes over.
class FolderReader {
  public:
    explicit FolderReader(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (fd >= 0 && dir_ == nullptr) {
            ::close(fd);
        }
    }
    ~FolderReader() {
        if (dir_ != nullptr) {
            ::closedir(dir_);
        }
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    DIR* get() const { return dir_; }

  private:
    DIR* dir_;
};

// Searches the folder at below under root ("" for root itself), whose paths
// begin with prefix: its files in name order, then its sub-folders.
void SearchBelow(std::vector<std::string>& list, const std::shared_ptr<const HeldFolder>& root,
                 const std::string& below, const std::string& prefix, bool subDirectories,
                 FoundFiles* found) {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    {
        // Closed before the sub-folders are searched: a deep tree holds one
        // descriptor at a time.
        FolderReader reader(root->OpenBelow(below.empty() ? "." : below, O_RDONLY | O_DIRECTORY));
        if (reader.get() == nullptr) {
            return;
        }
        while (const dirent* entry = ::readdir(reader.get())) {
            const std::string name = entry->d_name;
            switch (KindOf(reader.get(), *entry)) {
            case EntryKind::File:
                if (HasSupportedExtension(name)) {
                    files.push_back(name);
                }
                break;
            case EntryKind::Folder:
                if (subDirectories && name != "." && name != "..") {
                    folders.push_back(name);
                }
                break;
            case EntryKind::LinkToFolder:
                break;
            }
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    const std::string belowPrefix = below.empty() ? below : below + '/';
    for (const std::string& name : files) {
        list.push_back(prefix + name);
        if (found != nullptr) {
            found->Add(list.back(), {root, belowPrefix + name});
        }
    }
    for (const std::string& name : folders) {
        SearchBelow(list, root, belowPrefix + name, prefix + name + '/', true, found);
    }
}

} // namespace

bool HasSupportedExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot);
    for (char& c : extension) {
        c = LowerAscii(c);
    }
    for (std::string_view supported : kSupportedExtensions) {
        if (extension == supported) {
            return true;
        }
    }
    return false;
}

void SearchFolder(std::vector<std::string>& list, const std::string& folder, bool subDirectories,
                  FoundFiles* found) {
    std::optional<HeldFolder> held = HeldFolder::Open(folder);
    if (!held) {
        return;
    }
    const auto root = std::make_shared<const HeldFolder>(std::move(*held));
    const std::string prefix = !folder.empty() && folder.back() == '/' ? folder : folder + '/';
    SearchBelow(list, root, "", prefix, subDirectories, found);
}

std::vector<std::string> AppendFolderFiles(BatchView& view, const std::string& folder,
                                           bool subDirectories, bool checkItems,
                                           FoundFiles& found) {
    std::vector<std::string> paths;
    FoundFiles where;
    SearchFolder(paths, folder, subDirectories, &where);
    std::vector<std::string> added = AppendNewPaths(view, paths, checkItems);
    for (const std::string& path : added) {
        if (const FoundFile* at = where.Find(path)) {
            found.Add(path, *at);
        }
    }
    return added;
}

} // namespace velmora
