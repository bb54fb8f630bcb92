#pragma once

#include <string>

namespace gapeaks {

// Where a path leads, found as the kernel finds it but one name at a time,
// so that every link on the way is followed by the rule of
// fs.protected_symlinks whatever the kernel's setting: in a sticky directory
// that anyone may write to, such as /tmp, a link is followed only when the
// user following it owns it, or the directory's owner does. Another user's
// link there would otherwise decide which file the output replaces, or where
// it creates one.
//
// The walk ends at the directory that holds the last name, which need not
// exist; that directory is held open, so that the name is found in it and
// nowhere else however the path changes meanwhile. Links inside /proc
// (/dev/stdout, /proc/self/fd/N) name open files rather than paths: from the
// first of them on, the kernel resolves the rest and opens the file itself.
class PathWalk
{
public:
    // Walks `path`; `openFlags` open the file when /proc resolves the rest.
    PathWalk(const std::string& path, int openFlags);
    ~PathWalk();
    PathWalk(const PathWalk&) = delete;
    PathWalk& operator=(const PathWalk&) = delete;

    int Error() const { return error_; } // errno of the failure, or 0

    // The file itself, opened by the kernel through /proc, or -1. The caller
    // owns what it takes.
    int TakeFile();

    // Otherwise the directory of the last name (O_PATH), and that name: "."
    // or ".." when the path ends in a directory such as "/".
    int TakeDirectory();
    const std::string& Name() const { return name_; }

private:
    void Walk(const std::string& path, int openFlags);
    bool Enter(int fd);

    int directory_ = -1;
    int file_ = -1;
    std::string name_;
    int error_ = 0;
};

} // namespace gapeaks
