// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

namespace velmora {

namespace {

// Turns the paths of a command line into the list of files to work on. ListFiles hands each folder
// to a FolderSearch, which appends to the same listing, and takes other paths as they stand;
// afterwards it forgets the found entries of files also named directly, then drops repeated paths.
// The search judges names by the extensions in the options, which must be lower case with their
// dot, the form that ParseExtensionList produces. Only ASCII letters are folded, whatever the
// locale, so the bytes of UTF-8 names stay as they are.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A link to a folder named on the command line is searched: the user chose it.
bool IsFolder(const std::string& path) {
    struct stat st {};
    // A path that stat cannot examine counts as no folder, so ListFiles keeps it as a file and its
    // failure shows when it is opened.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Skipped is for links to folders, which are neither listed nor searched.
enum class EntryKind { File, Folder, Skipped };

EntryKind KindOf(int folderFd, const dirent& entry) {
    unsigned char type = entry.d_type;
    // Some file systems do not give the type with the entry, and then it has to be asked for.
    if (type == DT_UNKNOWN) {
        struct stat st {};
        // Without AT_SYMLINK_NOFOLLOW a link to a folder would look like a folder here and be
        // searched.
        if (::fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::File; // judged by its name; its open test tells the rest
        }
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
        return EntryKind::Folder;
    }
    if (type == DT_LNK) {
        struct stat target {};
        // This time the link is followed. One whose target is missing fails the test and counts as
        // a file, so it is listed if its extension fits.
        if (::fstatat(folderFd, entry.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode)) {
            return EntryKind::Skipped;
        }
    }
    return EntryKind::File;
}

// Keeps references to the options and the listing, so both must outlive it. One object serves all
// the folders of a command.
class FolderSearch {
  public:
    FolderSearch(const ListingOptions& options, FileListing& listing)
        : options_(options), listing_(listing) {}

    // Returns the number of files found in folder and below.
    size_t Search(const std::string& folder) {
        std::optional<HeldFolder> held = HeldFolder::Open(folder);
        if (!held) {
            Problem(folder, std::strerror(errno));
            return 0;
        }
        // Shared because every file found below is recorded together with this held folder.
        return SearchBelow(std::make_shared<const HeldFolder>(std::move(*held)), "", folder);
    }

  private:
    // Searches the folder at below under root ("" for root itself), named
    // folder in what is listed and reported.
    size_t SearchBelow(const std::shared_ptr<const HeldFolder>& root, const std::string& below,
                       const std::string& folder) {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        if (!ReadFolder(*root, below, folder, files, folders)) {
            // The 0 does not make the folder count as empty: ReadFolder has recorded a problem,
            // which ListFiles checks for.
            return 0;
        }
        // readdir promises no order; sorting makes the listing the same from run to run.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        // folder must not be empty, or back() is undefined; ListFiles sends no empty argument
        // here.
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        // Paths beneath the root must stay relative, so the root itself adds no slash. With folder
        // "m/a", below "a" and name "x.mp3", the file is listed as "m/a/x.mp3" and found as
        // "a/x.mp3".
        const std::string belowPrefix = below.empty() ? below : below + '/';
        size_t found = files.size();
        for (const std::string& name : files) {
            listing_.files.push_back(prefix + name);
            listing_.found.Add(listing_.files.back(), {root, belowPrefix + name});
        }
        if (options_.recurse) {
            for (const std::string& name : folders) {
                found += SearchBelow(root, belowPrefix + name, prefix + name);
            }
        }
        return found;
    }

    // The folder is closed before its sub-folders are searched, so a deep
    // tree holds one descriptor at a time beside the searched folder's.
    bool ReadFolder(const HeldFolder& root, const std::string& below, const std::string& folder,
                    std::vector<std::string>& files, std::vector<std::string>& folders) {
        const std::string at = below.empty() ? "." : below;
        const int fd = root.OpenBelow(at, O_RDONLY | O_DIRECTORY);
        DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
        if (dir == nullptr) {
            // Saved before close, which may change errno.
            const int error = errno;
            // fdopendir takes over the descriptor only when it succeeds; after a failure it is
            // still ours to close.
            if (fd >= 0) {
                ::close(fd);
            }
            Problem(folder, HeldFolder::FailureReason(error));
            return false;
        }
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            switch (KindOf(::dirfd(dir), *entry)) {
            case EntryKind::File:
                if (Collected(name)) {
                    files.push_back(name);
                }
                break;
            case EntryKind::Folder:
                // Following "." or ".." would search the same folders without end.
                if (name != "." && name != "..") {
                    folders.push_back(name);
                }
                break;
            case EntryKind::Skipped:
                break;
            }
            // KindOf may have left errno set by a failed fstatat, which would pass for a read
            // error at the end of the folder.
            errno = 0;
        }
        const int readError = errno;
        ::closedir(dir);
        if (readError != 0) {
            Problem(folder, std::strerror(readError));
        }
        // A read that broke off still counts as success, so the names that came before the error
        // are listed beside the problem.
        return true;
    }

    bool Collected(const std::string& name) const {
        const auto dot = name.rfind('.');
        if (dot == std::string::npos) {
            return false;
        }
        // Only the part from the last dot counts: "a.b.MP3" is compared as ".mp3".
        const std::string extension = LowerAscii(name.substr(dot));
        return std::find(options_.extensions.begin(), options_.extensions.end(), extension) !=
               options_.extensions.end();
    }

    void Problem(const std::string& folder, std::string reason) {
        listing_.problems.push_back({folder, std::move(reason)});
    }

    const ListingOptions& options_;
    FileListing& listing_;
};

} // namespace

FileListing ListFiles(const std::vector<std::string>& arguments, const ListingOptions& options) {
    FileListing listing;
    std::vector<std::string> named;
    FolderSearch search(options, listing);
    for (const std::string& argument : arguments) {
        if (!argument.empty() && IsFolder(argument)) {
            // Problems are counted per argument, so a folder with an unreadable sub-folder is
            // reported for that and not also as empty.
            const size_t problemsBefore = listing.problems.size();
            if (search.Search(argument) == 0 && listing.problems.size() == problemsBefore) {
                listing.emptyFolders.push_back(argument);
            }
        } else {
            listing.files.push_back(argument);
            named.push_back(argument);
        }
    }
    // A file the user named is opened by its name, even where a search found it too.
    for (const std::string& path : named) {
        listing.found.Forget(path);
    }
    std::unordered_set<std::string> seen;
    // insert reports false for a path already seen. Paths are compared as text, so "a.mp3" and
    // "./a.mp3" both stay.
    std::erase_if(listing.files,
                  [&](const std::string& path) { return !seen.insert(path).second; });
    return listing;
}

std::vector<std::string> ParseExtensionList(const std::string& text) {
    std::vector<std::string> extensions;
    std::string rest = text;
    // "+mp2" gives ".mp3", ".rmp", ".wav" and ".mp2".
    if (!rest.empty() && rest.front() == '+') {
        extensions = ListingOptions{}.extensions;
        rest.erase(0, 1);
    }
    size_t start = 0;
    // The <= lets an empty last item be seen: in "mp3," the second round starts at 4, the length,
    // and the list is refused. An empty text is refused in the same way.
    while (start <= rest.size()) {
        const size_t comma = std::min(rest.find(',', start), rest.size());
        std::string item = LowerAscii(rest.substr(start, comma - start));
        if (!item.empty() && item.front() == '.') {
            item.erase(0, 1);
        }
        // An inner dot could never match, since Collected compares from the last dot on. One bad
        // item refuses the whole list.
        if (item.empty() || item.find_first_of("./") != std::string::npos) {
            return {};
        }
        if (std::find(extensions.begin(), extensions.end(), "." + item) == extensions.end()) {
            extensions.push_back("." + item);
        }
        start = comma + 1;
    }
    return extensions;
}

} // namespace velmora
