#include "OutputFile.h"

#include "QuoteArgument.h"
#include "StopSignals.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gapeaks {

namespace {

// A temporary file's name keeps this much of the target's, so that the dot
// before it and the ".XXXXXX" after it never push it past the file system's
// limit.
constexpr std::size_t KeptNameLength = 64;

// A descriptor that lands on 0, 1 or 2 (they were closed) would receive what
// the tool means for its standard streams: it is moved above them.
int AboveStandard(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

// "dir/name" as the directory ("." when none) and the name, which is empty
// when the path ends in a slash.
std::pair<std::string, std::string> Split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string ProcPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// ".name.XXXXXX": hidden, so that a listing meanwhile does not show it.
std::string TemporaryName(const std::string& name)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        auto mix = static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid());
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005u + 1442695040888963407u;
        }
    }
    std::string text(1, '.');
    text.append(name, 0, KeptNameLength);
    text += '.';
    for (const unsigned char byte : random) {
        text += letters[byte % (sizeof letters - 1)];
    }
    return text;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

OutputFile::OutputFile(std::string path, Temporary temporary) : path_(std::move(path))
{
    Open(temporary);
}

OutputFile::~OutputFile()
{
    if (!committed_) {
        Discard();
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

void OutputFile::Open(Temporary temporary)
{
    if (path_.empty()) {
        Fail("cannot create ", ENOENT);
        return;
    }
    // Opened as the shell's redirection opens it, less the truncation: the
    // kernel follows a link, checks the permissions and the protections of
    // sticky directories, and hands over the very file.
    int target = AboveStandard(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    bool created = false;
    if (target < 0) {
        const int error = errno;
        struct stat link
        {
        };
        const bool exists = ::lstat(path_.c_str(), &link) == 0;
        if (error != ENOENT) {
            Fail(exists ? "cannot write to " : "cannot create ", error);
            return;
        }
        if (!exists || !S_ISLNK(link.st_mode)) {
            // A new file.
            auto [directory, name] = Split(path_);
            if (name.empty()) {
                Fail("cannot create ", EISDIR);
                return;
            }
            if (!OpenDirectory(directory)) {
                return;
            }
            name_ = std::move(name);
            CreateTemporary(temporary, 0666);
            return;
        }
        // A link to a file that does not exist: the kernel creates that file
        // through the link, as the shell would. It is removed again unless
        // the output replaces it.
        target =
            AboveStandard(::open(path_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666));
        if (target < 0) {
            Fail("cannot create ", errno);
            return;
        }
        created = true;
    }

    struct stat status
    {
    };
    struct stat out
    {
    };
    if (::fstat(target, &status) != 0) {
        Fail("cannot write to ", errno);
        ::close(target);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        // A device, a terminal or a FIFO cannot be replaced, and need not be:
        // what it received is gone anyway.
        fd_ = target;
        verb_ = "cannot write to ";
        return;
    }
    if (::fstat(STDOUT_FILENO, &out) == 0 && SameFile(status, out)) {
        // Written through standard output's own descriptor, after what it
        // holds; a file of its own would overwrite that, or be overwritten.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (fd_ < 0) {
            Fail("cannot write to ", errno);
        }
        verb_ = "cannot write to ";
        ::close(target);
        return;
    }
    if (OpenReplacement(target, temporary) && created) {
        createdName_ = name_;
        createdInode_ = status.st_ino;
        createdSlot_ = StopSignals::Remember(dirFd_, createdName_.c_str());
    }
    ::close(target);
    if (created && fd_ < 0) {
        // The replacement could not be made: the file made for it goes again.
        struct stat now
        {
        };
        if (dirFd_ >= 0 && ::fstatat(dirFd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(now, status)) {
            ::unlinkat(dirFd_, name_.c_str(), 0);
        }
    }
}

// The directory and name of the regular file `target` and a new file that
// will take its place, with its mode and, where allowed, its owner.
bool OutputFile::OpenReplacement(int target, Temporary temporary)
{
    replaces_ = true;
    verb_ = "cannot replace ";
    struct stat link
    {
    };
    std::string where = path_;
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // The kernel's answer to where the link led, not one worked out here.
        char resolved[4096];
        const ssize_t size = ::readlink(ProcPath(target).c_str(), resolved, sizeof resolved);
        if (size <= 0 || static_cast<std::size_t>(size) >= sizeof resolved || resolved[0] != '/') {
            Fail("cannot replace ", size < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        where.assign(resolved, static_cast<std::size_t>(size));
    }
    auto [directory, name] = Split(where);
    if (!OpenDirectory(directory)) {
        return false;
    }
    name_ = std::move(name);

    struct stat file
    {
    };
    struct stat folder
    {
    };
    if (::fstat(target, &file) != 0 || ::fstat(dirFd_, &folder) != 0) {
        Fail("cannot replace ", errno);
        return false;
    }
    // In a sticky directory only the owner of a file or of the directory may
    // replace it; found now rather than after the work.
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user &&
        folder.st_uid != user) {
        Fail("cannot replace ", EPERM);
        return false;
    }
    if (!CreateTemporary(temporary, 0600)) {
        return false;
    }
    // The owner first: a change of owner may clear mode bits. A user may give
    // the file only a group of their own; the mode is kept in any case.
    if (::fchown(fd_, file.st_uid, file.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), file.st_gid) != 0) {
        // Then the file is the user's own, with their group.
    }
    if (::fchmod(fd_, file.st_mode & 0777) != 0) {
        Fail("cannot replace ", errno);
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::OpenDirectory(const std::string& path)
{
    // Readable, so that it can be synced; a directory that may be written but
    // not read is still written in.
    dirFd_ = AboveStandard(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd_ < 0 && errno == EACCES) {
        dirFd_ = AboveStandard(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (dirFd_ < 0) {
        Fail(verb_, errno);
        return false;
    }
    return true;
}

bool OutputFile::CreateTemporary(Temporary temporary, mode_t mode)
{
    if (temporary == Temporary::Unnamed) {
        fd_ = AboveStandard(::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (fd_ >= 0) {
            how_ = How::Unnamed;
            return true;
        }
        // Without O_TMPFILE the kernel or the file system says one of these.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            Fail(verb_, errno);
            return false;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName(name_);
        fd_ = AboveStandard(::openat(dirFd_, name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (fd_ >= 0) {
            how_ = How::Named;
            temporaryName_ = std::move(name);
            temporarySlot_ = StopSignals::Remember(dirFd_, temporaryName_.c_str());
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    Fail(verb_, errno);
    return false;
}

// Gives the unnamed file `name` in the directory; false with errno set.
bool OutputFile::LinkAs(const std::string& name)
{
    if (::linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0) {
        return true;
    }
    // AT_EMPTY_PATH needs CAP_DAC_READ_SEARCH; the link through /proc does not.
    return ::linkat(AT_FDCWD, ProcPath(fd_).c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Links the unnamed file under a temporary name and renames it over the
// target, which is the one step that replaces a file.
bool OutputFile::ReplaceTarget()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(name_);
        if (!LinkAs(name)) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        const int slot = StopSignals::Remember(dirFd_, name.c_str());
        const bool renamed = ::renameat(dirFd_, name.c_str(), dirFd_, name_.c_str()) == 0;
        const int error = errno;
        if (!renamed) {
            ::unlinkat(dirFd_, name.c_str(), 0);
        }
        StopSignals::Forget(slot);
        errno = error;
        return renamed;
    }
    return false;
}

bool OutputFile::Commit()
{
    if (fd_ < 0) {
        return false;
    }
    verb_ = "cannot write to ";
    if (how_ == How::InPlace) {
        // Some file systems report a failed write only when the file is
        // closed. Linux frees the descriptor even when close fails.
        if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
            Fail(verb_, errno);
            return false;
        }
        committed_ = true;
        return true;
    }
    // On disk before it takes the target's place, so that a crash cannot
    // leave an empty file where the output was.
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        Fail(verb_, errno);
        Discard();
        return false;
    }
    bool placed = false;
    if (how_ == How::Named) {
        placed = ::renameat(dirFd_, temporaryName_.c_str(), dirFd_, name_.c_str()) == 0;
    } else if (!replaces_) {
        // A file of the same name that appeared meanwhile is replaced as well.
        placed = LinkAs(name_) || (errno == EEXIST && ReplaceTarget());
    } else {
        placed = ReplaceTarget();
    }
    if (!placed) {
        Fail(replaces_ ? "cannot replace " : "cannot create ", errno);
        Discard();
        return false;
    }
    StopSignals::Forget(std::exchange(temporarySlot_, -1));
    StopSignals::Forget(std::exchange(createdSlot_, -1));
    temporaryName_.clear();
    createdName_.clear();
    committed_ = true;

    // The new name on disk too. A directory opened without read permission
    // cannot be synced (EBADF), nor can some file systems' (EINVAL).
    const int fd = std::exchange(fd_, -1);
    if (::fsync(dirFd_) != 0 && errno != EBADF && errno != EINVAL) {
        Fail(verb_, errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(verb_, errno);
        return false;
    }
    return true;
}

std::string OutputFile::Message() const
{
    return verb_ + QuoteArgument(path_) + ": " + std::strerror(error_);
}

void OutputFile::Fail(const char* verb, int error)
{
    if (error_ == 0) {
        verb_ = verb;
        error_ = error;
    }
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!temporaryName_.empty()) {
        ::unlinkat(dirFd_, temporaryName_.c_str(), 0);
        StopSignals::Forget(std::exchange(temporarySlot_, -1));
        temporaryName_.clear();
    }
    if (!createdName_.empty()) {
        struct stat now
        {
        };
        if (::fstatat(dirFd_, createdName_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(now.st_mode) && now.st_ino == createdInode_ && now.st_size == 0) {
            ::unlinkat(dirFd_, createdName_.c_str(), 0);
        }
        StopSignals::Forget(std::exchange(createdSlot_, -1));
        createdName_.clear();
    }
}

} // namespace gapeaks
