#pragma once

#include <string>

namespace gapeaks {

// An output file that is never seen half-written: the data goes to a new
// temporary file beside the target, and Commit renames it over the target in
// one step. Until then an existing target stays as it was; a file that is not
// committed (the run failed, an exception, an early return) is removed by the
// destructor. Open it only once the arguments are known to be valid.
//
// A target that exists and is not a regular file (/dev/null, /dev/stdout, a
// FIFO) cannot be replaced that way and is written directly instead. A
// symbolic link is followed, so the file it names is replaced, not the link.
class OutputFile
{
public:
    // Creates the temporary file with the mode a new file would get (0666
    // without the umask). On failure IsOpen() is false and Error() says why.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }                    // for writing; stays owned by this object
    int Error() const { return error_; }              // errno of the first failure, or 0
    const std::string& Path() const { return path_; } // the target as given

    // Closes the file and puts it in place of the target; false, with Error()
    // set and the temporary file removed, when that fails.
    bool Commit();

    // The failure as one line for the user: "cannot create 'out.svg': No such
    // file or directory", or "cannot write to ..." once the file was open.
    std::string Message() const;

private:
    void Discard();

    std::string path_;
    std::string target_;    // the path that gets replaced: `path_`, links resolved
    std::string temporary_; // empty when writing the target directly
    int fd_ = -1;
    int error_ = 0;
    bool opened_ = false;
    bool committed_ = false;
};

} // namespace gapeaks
