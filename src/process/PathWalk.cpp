/*
 * Resolves a path name by name and yields either a file opened through /proc or a held directory
 * with the last name in it. The constructor does the whole walk; a caller checks Error(), then
 * tries TakeFile(), and on -1 uses TakeDirectory() with Name(). Walk keeps the names still to
 * visit on a stack, where a link's target lands above what follows it, and moves between
 * directories through Enter. Descriptors nobody took are closed by the destructor.
 */
#include "PathWalk.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

// As many links as the kernel follows in one path before it says ELOOP.
constexpr int MaxLinks = 40;

// O_NOFOLLOW makes the open fail if a directory is swapped for a link after it was examined.
// O_PATH needs no read permission on the directory.
constexpr int DirectoryFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names of `path`, pushed so that the first comes off the back first.
void Push(std::vector<std::string>& names, const std::string& path)
{
    // Scans from the end and drops empty names: "a//b/" pushes "b", then "a".
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        end = slash;
    }
}

// The kernel's rule for following `link`, a link in `directory`.
bool MayFollow(int directory, const struct stat& link)
{
    struct stat folder
    {
    };
    // A directory that cannot be examined counts as one whose links may not be followed.
    if (::fstat(directory, &folder) != 0) {
        return false;
    }
    const bool sharedSticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !sharedSticky || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool OnProc(int directory)
{
    struct statfs system
    {
    };
    return ::fstatfs(directory, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

} // namespace

PathWalk::PathWalk(const std::string& path, int openFlags)
{
    Walk(path, openFlags);
    // After a failure TakeDirectory gives -1, never the directory where the walk stopped.
    if (error_ != 0 && directory_ >= 0) {
        ::close(std::exchange(directory_, -1));
    }
}

PathWalk::~PathWalk()
{
    if (directory_ >= 0) {
        ::close(directory_);
    }
    if (file_ >= 0) {
        ::close(file_);
    }
}

int PathWalk::TakeFile()
{
    return std::exchange(file_, -1);
}

int PathWalk::TakeDirectory()
{
    return std::exchange(directory_, -1);
}

// Holds `fd` as the directory the walk is in; false, with the error, when it
// could not be opened.
bool PathWalk::Enter(int fd)
{
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    // The old directory is released only now, since `fd` may have been opened relative to it.
    if (directory_ >= 0) {
        ::close(directory_);
    }
    directory_ = fd;
    return true;
}

void PathWalk::Walk(const std::string& path, int openFlags)
{
    if (path.empty()) {
        error_ = ENOENT;
        return;
    }
    // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
    if (path.size() >= PATH_MAX) {
        error_ = ENAMETOOLONG;
        return;
    }
    // "name/" must be a directory; the kernel says EISDIR when none exists.
    const bool mustBeDirectory = path.back() == '/';
    std::vector<std::string> names;
    Push(names, path);
    if (!Enter(::open(path.front() == '/' ? "/" : ".", DirectoryFlags))) {
        return;
    }
    int links = 0;
    name_.assign(1, '.'); // until a name comes: "/" ends in the root itself
    while (!names.empty()) {
        std::string name = std::move(names.back());
        names.pop_back();
        const bool last = names.empty();
        // A ".." in the middle opens the real parent of the held directory: in "link/../b" that is
        // the parent of the link's target, not of the link.
        if (name == "." || name == "..") {
            if (last) {
                name_ = std::move(name);
            } else if (name == ".." && !Enter(::openat(directory_, "..", DirectoryFlags))) {
                return;
            }
            continue;
        }
        struct stat status
        {
        };
        if (::fstatat(directory_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the final name may be missing. With a link "out" to "sub/new", "new" is final
            // too, so a dangling link ends in "sub" with the name "new".
            if (errno == ENOENT && last) {
                name_ = std::move(name); // a file still to be made
                break;
            }
            error_ = errno;
            return;
        }
        if (S_ISLNK(status.st_mode)) {
            if (OnProc(directory_)) {
                // For /proc/self/fd/1 the walk stops at the link "self" and opens "self/fd/1" from
                // /proc.
                std::string rest = name;
                for (auto next = names.rbegin(); next != names.rend(); ++next) {
                    rest += '/' + *next;
                }
                file_ = ::openat(directory_, rest.c_str(), openFlags);
                error_ = file_ < 0 ? errno : 0;
                return;
            }
            if (!MayFollow(directory_, status)) {
                error_ = EACCES;
                return;
            }
            // Also ends a cycle of links: the 40th is followed, the 41st fails.
            if (++links > MaxLinks) {
                error_ = ELOOP;
                return;
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t size = ::readlinkat(directory_, name.c_str(), target.data(), PATH_MAX);
            // readlinkat cuts a long target short without an error, so a full buffer is taken as
            // too long.
            if (size < 0 || size >= PATH_MAX) {
                error_ = size < 0 ? errno : ENAMETOOLONG;
                return;
            }
            if (size == 0) {
                error_ = ENOENT;
                return;
            }
            target.resize(static_cast<std::size_t>(size));
            // A relative target starts in the directory that holds the link, which is still the
            // one held.
            if (target.front() == '/' && !Enter(::open("/", DirectoryFlags))) {
                return;
            }
            // In "l/c" with l leading to "x/y", the names come off as x, y, c, so y is not
            // mistaken for the last.
            Push(names, target);
            continue;
        }
        if (last) {
            name_ = std::move(name);
            break;
        }
        if (!S_ISDIR(status.st_mode)) {
            error_ = ENOTDIR;
            return;
        }
        if (!Enter(::openat(directory_, name.c_str(), DirectoryFlags))) {
            return;
        }
    }
    if (mustBeDirectory) {
        struct stat status
        {
        };
        // A missing "out/" gives EISDIR and a regular file "out/" ENOTDIR; an existing directory
        // passes.
        if (::fstatat(directory_, name_.c_str(), &status, 0) != 0) {
            error_ = errno == ENOENT ? EISDIR : errno;
        } else if (!S_ISDIR(status.st_mode)) {
            error_ = ENOTDIR;
        }
    }
}

} // namespace gapeaks
