#include "OutputFile.h"

#include "PathWalk.h"
#include "QuoteArgument.h"
#include "StopSignals.h"

#if GAPEAKS_COPY_XATTRS
#include <attr/error_context.h>
#include <attr/libattr.h>
#endif
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// Where the kernel keeps a file's access ACL, as an extended attribute.
constexpr const char* AccessAcl = "system.posix_acl_access";

#if GAPEAKS_COPY_XATTRS
// The first failure to copy an attribute, other than of one the process may
// not set (a capability, another security label): that one is left out.
struct AttributeErrors
{
    error_context context{Note, nullptr, nullptr};
    int error = 0;

    static void Note(error_context* context, const char*, ...)
    {
        const int error = errno;
        auto* errors = reinterpret_cast<AttributeErrors*>(context);
        if (errors->error == 0 && error != EPERM && error != EACCES && error != EOPNOTSUPP) {
            errors->error = error != 0 ? error : EIO;
        }
    }
};

// Every attribute but the ACL, copied apart, and those that the system's
// list (/etc/xattr.conf) says never to copy.
int CopiedAttribute(const char* name, error_context* context)
{
    return std::strcmp(name, AccessAcl) != 0 && attr_copy_action(name, context) != ATTR_ACTION_SKIP
               ? 1
               : 0;
}
#endif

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
    // A FIFO's open waits for its reader, and a file system may not answer.
    const StopSignals::BlockingCall blocking;
    // Opened as the shell's redirection opens it, less the truncation: the
    // kernel checks the permissions and hands over the very file.
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    PathWalk walk(path_, flags);
    if (walk.Error() != 0) {
        FailOpening(walk.Error());
        return;
    }
    int target = AboveStandard(walk.TakeFile());
    if (target < 0) {
        dirFd_ = AboveStandard(walk.TakeDirectory());
        name_ = walk.Name();
        target = AboveStandard(::openat(dirFd_, name_.c_str(), flags | O_NOFOLLOW));
        if (target < 0 && errno == ENOENT) {
            // A new file, also where a dangling link points: it exists only
            // once committed.
            SyncableDirectory();
            CreateTemporary(temporary, 0666);
            return;
        }
        if (target < 0) {
            FailOpening(errno);
            return;
        }
    }

    struct stat status
    {
    };
    if (::fstat(target, &status) != 0) {
        Fail("cannot write to ", errno);
        ::close(target);
        return;
    }
    verb_ = "cannot write to ";
    if (!S_ISREG(status.st_mode)) {
        // A device, a terminal or a FIFO cannot be replaced, and need not be:
        // what it received is gone anyway.
        fd_ = target;
        return;
    }
    // Written through the stream's own descriptor, after what it holds; a
    // file of its own would overwrite that, or be overwritten by it.
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat out
        {
        };
        if (::fstat(stream, &out) == 0 && SameFile(status, out)) {
            fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (fd_ < 0) {
                Fail("cannot write to ", errno);
            }
            ::close(target);
            return;
        }
    }
    if (dirFd_ >= 0 || LocateOpened(target, status)) {
        OpenReplacement(target, status, temporary);
    }
    ::close(target);
}

// Where the file that /proc opened lies, from the kernel's own answer.
bool OutputFile::LocateOpened(int target, const struct stat& status)
{
    char resolved[PATH_MAX];
    const ssize_t size = ::readlink(ProcPath(target).c_str(), resolved, sizeof resolved);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof resolved || resolved[0] != '/') {
        Fail("cannot replace ", size < 0 ? errno : ENAMETOOLONG);
        return false;
    }
    PathWalk walk(std::string(resolved, static_cast<std::size_t>(size)), O_PATH);
    struct stat found
    {
    };
    if (walk.Error() != 0 || walk.TakeFile() >= 0) {
        Fail("cannot replace ", walk.Error() != 0 ? walk.Error() : ENOENT);
        return false;
    }
    dirFd_ = AboveStandard(walk.TakeDirectory());
    name_ = walk.Name();
    if (::fstatat(dirFd_, name_.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(found, status)) {
        Fail("cannot replace ", ENOENT); // removed or renamed meanwhile
        return false;
    }
    return true;
}

// A new file to take the place of the regular file `target`, with its mode,
// its attributes and, where allowed, its owner.
void OutputFile::OpenReplacement(int target, const struct stat& status, Temporary temporary)
{
    replaces_ = true;
    verb_ = "cannot replace ";
    SyncableDirectory();
    struct stat folder
    {
    };
    if (::fstat(dirFd_, &folder) != 0) {
        Fail("cannot replace ", errno);
        return;
    }
    // In a sticky directory only the owner of a file or of the directory may
    // replace it; found now rather than after the work.
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && status.st_uid != user &&
        folder.st_uid != user) {
        Fail("cannot replace ", EPERM);
        return;
    }
    if (!CreateTemporary(temporary, 0600)) {
        return;
    }
    // The owner first: a change of owner may clear mode bits. A user may give
    // the file only a group of their own; the mode is kept in any case.
    if (::fchown(fd_, status.st_uid, status.st_gid) != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // Then the file is the user's own, with their group.
    }
    // The ACL before the mode: with an ACL the mode's group bits are its
    // mask, and the mode alone would give them to the owning group.
    if (!CopyAttributes(target)) {
        Discard();
        return;
    }
    if (::fchmod(fd_, status.st_mode & 0777) != 0) {
        Fail("cannot replace ", errno);
        Discard();
    }
}

// The access ACL of `target`, or none, and its other extended attributes
// where the process may set them.
bool OutputFile::CopyAttributes(int target)
{
    // The directory's default ACL gave the new file one of its own, which
    // the file it replaces may lack.
    if (::fremovexattr(fd_, AccessAcl) != 0 && errno != ENODATA && errno != EOPNOTSUPP) {
        Fail("cannot replace ", errno);
        return false;
    }
    const ssize_t size = ::fgetxattr(target, AccessAcl, nullptr, 0);
    if (size < 0 && errno != ENODATA && errno != EOPNOTSUPP) {
        Fail("cannot replace ", errno);
        return false;
    }
    if (size > 0) {
        std::string acl(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(target, AccessAcl, acl.data(), acl.size());
        if (got < 0 ||
            ::fsetxattr(fd_, AccessAcl, acl.data(), static_cast<std::size_t>(got), 0) != 0) {
            Fail("cannot replace ", errno);
            return false;
        }
    }
#if GAPEAKS_COPY_XATTRS
    AttributeErrors errors;
    if (::attr_copy_fd("", target, "", fd_, CopiedAttribute, &errors.context) != 0 &&
        errors.error != 0) {
        Fail("cannot replace ", errors.error);
        return false;
    }
#endif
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
        // Remembered before it exists: a signal on any thread between the
        // two steps would otherwise leave it behind.
        std::string name = TemporaryName(name_);
        const int slot = StopSignals::Remember(dirFd_, name.c_str());
        fd_ = AboveStandard(::openat(dirFd_, name.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (fd_ >= 0) {
            how_ = How::Named;
            temporaryName_ = std::move(name);
            temporarySlot_ = slot;
            return true;
        }
        const int error = errno;
        StopSignals::Forget(slot);
        if (error != EEXIST) {
            Fail(verb_, error);
            return false;
        }
    }
    Fail(verb_, EEXIST);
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
        // Remembered first, as in CreateTemporary.
        const std::string name = TemporaryName(name_);
        const int slot = StopSignals::Remember(dirFd_, name.c_str());
        if (!LinkAs(name)) {
            const int error = errno;
            StopSignals::Forget(slot);
            errno = error;
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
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
    const StopSignals::BlockingCall blocking;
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
    temporaryName_.clear();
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

// A path that led nowhere writable: "cannot create" what does not exist.
void OutputFile::FailOpening(int error)
{
    struct stat link
    {
    };
    const bool exists = ::lstat(path_.c_str(), &link) == 0;
    Fail(exists && error != ENOENT ? "cannot write to " : "cannot create ", error);
}

// Readable, so that it can be synced; a directory that may be written but not
// read is still written in.
void OutputFile::SyncableDirectory()
{
    const int readable = AboveStandard(::openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable >= 0) {
        ::close(dirFd_);
        dirFd_ = readable;
    }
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
}

bool NameTheSamePlace(const std::string& a, const std::string& b)
{
    const auto normal = [](const std::string& path) {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(path, error);
        return (error ? std::filesystem::path(path) : absolute).lexically_normal();
    };
    return normal(a) == normal(b);
}

} // namespace gapeaks
