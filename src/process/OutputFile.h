#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace gapeaks {

// An output file that is never seen half-written, opened as the shell's
// redirection would open it and put in place only once complete.
//
// The path is walked by PathWalk, which follows links as the kernel does and
// by the kernel's rule for sticky directories such as /tmp, whatever
// fs.protected_symlinks says; the file is then opened by the kernel, so its
// checks hold: a file the user may not write, or another user's link in a
// sticky directory, is refused here, before any work, with the system's
// reason. A symbolic link stays a link: the file it names receives the
// output, also when that file does not exist yet, and is then made only by
// the commit.
//
// A regular file is written as a new file without a name (O_TMPFILE) in the
// directory of the file it replaces, so that nothing half-written can be left
// even by SIGKILL; Commit syncs it, gives it its name in one step and syncs
// the directory. It keeps the mode, the access ACL and the extended
// attributes of the file it replaces, and its owner and group where the
// process may set them; an attribute that the process may not set is left
// out, but a file whose ACL cannot be kept is not replaced. Only a file
// system without O_TMPFILE gets a hidden named temporary file, which the
// destructor and StopSignals remove.
//
// A target that is not a regular file (/dev/null, a terminal, a FIFO), or the
// very file that standard output or standard error writes to, is written in
// place; the latter through that stream's own descriptor, so that the output
// follows what was already written there and nothing is lost.
//
// Opening and committing are StopSignals::BlockingCalls: a FIFO without a
// reader or a file system that does not answer does not keep a stop unheard.
class OutputFile
{
public:
    enum class Temporary {
        Unnamed, // O_TMPFILE where the file system has it
        Named,   // always a named temporary file, as without O_TMPFILE
    };

    // Never takes descriptors 0 to 2, even when they are closed. On failure
    // IsOpen() is false and Message() says why.
    explicit OutputFile(std::string path, Temporary temporary = Temporary::Unnamed);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }                    // for writing; stays owned by this object
    int Error() const { return error_; }              // errno of the first failure, or 0
    const std::string& Path() const { return path_; } // the target as given
    bool InPlace() const { return how_ == How::InPlace; }

    // Syncs the file and puts it in place of the target; false, with Error()
    // set and nothing left behind, when that fails.
    bool Commit();

    // The failure as one line for the user: "cannot create 'out.svg': No such
    // file or directory", "cannot replace ...", or "cannot write to ..." once
    // the file was open.
    std::string Message() const;

private:
    enum class How { InPlace, Unnamed, Named };

    void Open(Temporary temporary);
    bool LocateOpened(int target, const struct stat& status);
    void OpenReplacement(int target, const struct stat& status, Temporary temporary);
    bool CopyAttributes(int target);
    bool CreateTemporary(Temporary temporary, mode_t mode);
    void FailOpening(int error);
    void SyncableDirectory();
    bool LinkAs(const std::string& name);
    bool ReplaceTarget();
    void Fail(const char* verb, int error);
    void Discard();

    std::string path_;
    How how_ = How::InPlace;
    int fd_ = -1;
    int dirFd_ = -1;            // the directory the file goes in
    std::string name_;          // its name there
    bool replaces_ = false;     // a file of that name exists and is replaced
    std::string temporaryName_; // the named temporary file, How::Named
    int temporarySlot_ = -1;    // StopSignals' slot for temporaryName_
    const char* verb_ = "cannot create ";
    int error_ = 0;
    bool committed_ = false;
};

// Whether two paths, as typed, name the same place ("out.csv", "./out.csv",
// "dir/../out.csv"), so that two outputs of one program are not given one
// file. Links are not followed: two files through a link would still each
// be whole, only one would win.
bool NameTheSamePlace(const std::string& a, const std::string& b);

} // namespace gapeaks
