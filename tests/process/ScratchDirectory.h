#pragma once

#include <set>
#include <string>

namespace gapeaks {

// A fresh empty directory for one test, removed with everything in it at the
// end, so that a file left behind (a stray temporary one) shows in Names().
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    std::set<std::string> Names() const;

    // Whole-file helpers; an unreadable file reads as empty.
    static std::string Contents(const std::string& path);
    static bool Put(const std::string& path, const std::string& text);

private:
    std::string path_;
};

} // namespace gapeaks
