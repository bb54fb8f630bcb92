#include "OutputFile.h"

#include "QuoteArgument.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gapeaks {

namespace {

// The temporary file's name keeps this much of the target's, so that the
// ".XXXXXX" and the dot around it never push it past the file system's limit.
constexpr std::size_t KeptNameLength = 64;

// What creat() would give a new file. umask can only be read by setting it;
// the tools open their files before any thread starts.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(path_)
{
    struct stat status
    {
    };
    if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // A device or a FIFO cannot be replaced, and need not be: what it
        // received is gone anyway. A directory fails here with EISDIR.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        opened_ = true;
        return;
    }
    if (::lstat(path_.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* resolved = ::realpath(path_.c_str(), nullptr)) {
            target_ = resolved;
            std::free(resolved);
        }
    }

    // Beside the target, so that the rename stays on one file system and is a
    // single step; hidden, so that a listing meanwhile does not show it.
    const std::size_t slash = target_.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string pattern =
        target_.substr(0, nameStart) + "." + target_.substr(nameStart, KeptNameLength) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    temporary_ = std::move(pattern);
    opened_ = true;
    // mkstemp makes the file readable by its owner only.
    if (::fchmod(fd_, NewFileMode()) != 0) {
        error_ = errno;
        Discard();
        opened_ = false;
    }
}

OutputFile::~OutputFile()
{
    if (!committed_) {
        Discard();
    }
}

bool OutputFile::Commit()
{
    if (fd_ < 0) {
        return false;
    }
    // Some file systems report a failed write only when the file is closed.
    // Linux frees the descriptor even when close fails, EINTR included.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        error_ = errno;
        Discard();
        return false;
    }
    if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        Discard();
        return false;
    }
    temporary_.clear();
    committed_ = true;
    return true;
}

std::string OutputFile::Message() const
{
    return (opened_ ? "cannot write to " : "cannot create ") + QuoteArgument(path_) + ": " +
           std::strerror(error_);
}

void OutputFile::Discard()
{
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace gapeaks
