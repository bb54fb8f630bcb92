/*
 * Makes a uniquely named directory for a test, lists it, and deletes it when the object dies. The
 * constructor sets the path that listing and cleanup rely on, while the file helpers use only the
 * path they are given.
 */
#include "ScratchDirectory.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace gapeaks {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory()
{
    std::string pattern = (fs::path(testing::TempDir()) / "gapeaks.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // Taking an error code keeps filesystem errors from throwing out of the destructor.
    std::error_code ignored;
    // A test may have taken the write permission away.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::set<std::string> ScratchDirectory::Names() const
{
    std::set<std::string> names;
    // Not recursive: a subdirectory adds only its own name.
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string ScratchDirectory::Contents(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char chunk[4096];
    ssize_t got = 0;
    // Both end of file (0) and an error (-1) end the loop, keeping what was read so far.
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool ScratchDirectory::Put(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first so that it runs even after a short write.
    return ::close(fd) == 0 && written;
}

} // namespace gapeaks
