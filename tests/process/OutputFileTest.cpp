/*
 * Checks on real files that output shows up under its target's name only once Commit succeeds, and
 * that giving up, a refusal or a signal leaves the directory as it was. A test opens an OutputFile
 * on a path in a scratch directory, writes through its descriptor, commits it or lets it go, and
 * compares names, contents, mode, owner and attributes. The replacement rules are run with both
 * kinds of temporary file. Work done as another user, or ended by a signal, happens in a forked
 * child, whose exit status carries the result back.
 */
#include "OutputFile.h"

#include "OtherUser.h"
#include "ScratchDirectory.h"
#include "StopSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace gapeaks {

// Test names and messages say which kind of temporary file a case uses.
void PrintTo(OutputFile::Temporary kind, std::ostream* out)
{
    *out << (kind == OutputFile::Temporary::Unnamed ? "Unnamed" : "Named");
}

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return scratch_.PathOf(name); }
    std::set<std::string> Names() const { return scratch_.Names(); }
    static std::string Contents(const std::string& path)
    {
        return ScratchDirectory::Contents(path);
    }
    static void Put(const std::string& path, const std::string& text)
    {
        // An ASSERT in a helper leaves only the helper: the failure is recorded, and the calling
        // test goes on.
        ASSERT_TRUE(ScratchDirectory::Put(path, text)) << path;
    }
    static mode_t Mode(const std::string& path)
    {
        // stat follows links, so for a link this is the mode of the file it names. The mask drops
        // the file type and keeps the set-id and sticky bits beside the permissions; a failed stat
        // gives 0 from the zeroed struct.
        struct stat status = {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    static bool WriteAll(const OutputFile& file, const std::string& text)
    {
        // One call must take the whole text: a short count is a failure here, and so is -1. The
        // cast keeps the comparison signed.
        return ::write(file.Fd(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    ScratchDirectory scratch_;
};

// The same promises with a file without a name and with the named temporary
// file of a file system that lacks O_TMPFILE.
class OutputFileKinds : public OutputFileTest,
                        public testing::WithParamInterface<OutputFile::Temporary>
{
protected:
    // What the directory holds while the file is written: nothing more with
    // O_TMPFILE, one hidden file beside the target without it.
    void ExpectTemporaryBeside(const std::set<std::string>& names, const std::string& target)
    {
        // Works on a copy of the listing: each expected name is struck out, and what is left must
        // be the temporary file. erase returns 0 for a name that is not there, so a lost file
        // fails as well as an extra one.
        std::set<std::string> now = Names();
        for (const auto& name : names) {
            EXPECT_EQ(now.erase(name), 1u) << name;
        }
        if (GetParam() == OutputFile::Temporary::Unnamed) {
            // The streamed name is evaluated only when the expectation fails, and then the set is
            // not empty.
            EXPECT_TRUE(now.empty()) << *now.begin();
        } else {
            // Has to be an ASSERT: with an empty set the next line would dereference the end
            // iterator.
            ASSERT_EQ(now.size(), 1u);
            EXPECT_TRUE(now.begin()->starts_with("." + target + ".")) << *now.begin();
        }
    }
};

TEST_P(OutputFileKinds, CommitPutsTheWrittenFileInPlace)
{
    const std::string path = PathOf("out.csv");
    OutputFile file(path, GetParam());
    ASSERT_TRUE(file.IsOpen()) << file.Message();
    EXPECT_FALSE(file.InPlace());
    ASSERT_TRUE(WriteAll(file, "a,b\n1,2\n"));
    EXPECT_FALSE(fs::exists(path)); // not before the commit
    ExpectTemporaryBeside({}, "out.csv");

    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_EQ(Contents(path), "a,b\n1,2\n");
    // The exact set also shows that a named temporary has lost its hidden name by now, rather than
    // staying as a second link to the output.
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
}

TEST_P(OutputFileKinds, WithoutCommitLeavesNothing)
{
    {
        // The inner block ends the object's life without a commit, so the destructor has done its
        // cleaning before the directory is listed.
        OutputFile file(PathOf("out.csv"), GetParam());
        ASSERT_TRUE(file.IsOpen()) << file.Message();
        ASSERT_TRUE(WriteAll(file, "half a ro"));
    }
    EXPECT_TRUE(Names().empty());
}

TEST_P(OutputFileKinds, LeavesAnExistingTargetAloneUntilTheCommit)
{
    const std::string path = PathOf("out.csv");
    Put(path, "old\n");
    {
        // Given up in its own block, so that the checks below see the state after its destructor
        // and the second OutputFile starts from a directory with only the old file.
        OutputFile failed(path, GetParam());
        ASSERT_TRUE(WriteAll(failed, "new but never finished"));
    }
    EXPECT_EQ(Contents(path), "old\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});

    OutputFile file(path, GetParam());
    ASSERT_TRUE(WriteAll(file, "new\n"));
    EXPECT_EQ(Contents(path), "old\n");
    ExpectTemporaryBeside({"out.csv"}, "out.csv");
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_EQ(Contents(path), "new\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
}

TEST_P(OutputFileKinds, GetsTheModeOfANewFile)
{
    // 0666 less the mask 027 is 0640. A temporary file left with a private mode such as 0600 would
    // fail the check. The mask belongs to the whole process, so it is put back before anything
    // else is done.
    const mode_t mask = ::umask(027);
    {
        OutputFile file(PathOf("out.csv"), GetParam());
        EXPECT_TRUE(file.Commit()) << file.Message();
    }
    ::umask(mask);
    EXPECT_EQ(Mode(PathOf("out.csv")), 0640u);
}

TEST_P(OutputFileKinds, KeepsTheModeOfTheFileItReplaces)
{
    // Only root may open a read-only file for writing, as `>` would.
    const bool root = ::geteuid() == 0;
    for (const mode_t mode : {0600u, 0640u, 0755u, 0444u}) {
        if (mode == 0444 && !root) {
            continue;
        }
        const std::string path = PathOf("out.csv");
        Put(path, "old\n");
        // chmod is not subject to the umask, so the file has exactly the mode under test, whatever
        // mask the test was started with.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        OutputFile file(path, GetParam());
        ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
        ASSERT_TRUE(file.Commit()) << file.Message();
        EXPECT_EQ(Contents(path), "new\n");
        EXPECT_EQ(Mode(path), mode) << std::oct << mode;
        // The next round creates its file afresh instead of writing into one that still has this
        // round's mode.
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
}

TEST_P(OutputFileKinds, ALongNameStillGetsATemporaryFile)
{
    // 255 bytes is the longest name that common Linux file systems take. A temporary named "." +
    // target + "." and a suffix would be at least 257 bytes long, so the named kind passes only if
    // it shortens the target's part.
    const std::string path = PathOf(std::string(255, 'n'));
    for (int pass = 0; pass < 2; ++pass) { // created, then replaced
        OutputFile file(path, GetParam());
        ASSERT_TRUE(file.IsOpen()) << file.Message();
        ASSERT_TRUE(file.Commit()) << file.Message();
        EXPECT_TRUE(fs::exists(path));
    }
}

// A link stays a link, and the file it names gets the output in its own
// directory, as `>` would write it.
TEST_P(OutputFileKinds, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    fs::create_directory(PathOf("sub"));
    Put(PathOf("sub/real.csv"), "old\n");
    ASSERT_EQ(::chmod(PathOf("sub/real.csv").c_str(), 0600), 0);
    // A relative link is resolved from the directory that holds the link, not from the working
    // directory of the test.
    fs::create_symlink("sub/real.csv", PathOf("link.csv"));
    OutputFile file(PathOf("link.csv"), GetParam());
    ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
    // Only the top directory is listed. A named temporary is beside real.csv in "sub", so nothing
    // new may show up here; one made beside the link would.
    EXPECT_EQ(Names(), (std::set<std::string>{"link.csv", "sub"}));
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::is_symlink(PathOf("link.csv")));
    EXPECT_EQ(fs::read_symlink(PathOf("link.csv")), "sub/real.csv");
    EXPECT_EQ(Contents(PathOf("sub/real.csv")), "new\n");
    EXPECT_EQ(Mode(PathOf("sub/real.csv")), 0600u);
    EXPECT_EQ(Names(), (std::set<std::string>{"link.csv", "sub"}));
    EXPECT_EQ(ScratchDirectory::Contents(PathOf("sub/real.csv")), "new\n");
}

// Not even an empty file is made before the commit, so that a process killed
// meanwhile (SIGKILL) leaves none where the link points.
TEST_P(OutputFileKinds, ADanglingLinkGetsTheFileItNamesOnlyWhenCommitted)
{
    fs::create_symlink("made.csv", PathOf("out.csv"));
    {
        OutputFile failed(PathOf("out.csv"), GetParam());
        ASSERT_TRUE(failed.IsOpen()) << failed.Message();
        ASSERT_TRUE(WriteAll(failed, "never finished"));
        // The hidden name is built from made.csv, the file the link names, and not from out.csv:
        // the link has been resolved although its target does not exist yet.
        ExpectTemporaryBeside({"out.csv"}, "made.csv");
    }
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});

    OutputFile file(PathOf("out.csv"), GetParam());
    ASSERT_TRUE(WriteAll(file, "made\n")) << file.Message();
    ExpectTemporaryBeside({"out.csv"}, "made.csv");
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::is_symlink(PathOf("out.csv")));
    EXPECT_EQ(Contents(PathOf("made.csv")), "made\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"made.csv", "out.csv"}));
}

// A file's access ACL as the kernel stores it in its extended attribute.
struct AclEntry
{
    std::uint16_t tag;
    std::uint16_t permissions;
    // Only entries for a named user or group carry an id. The owner, the owning group, the mask
    // and the others keep this "undefined" value.
    std::uint32_t id = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);
};

// Builds the attribute's bytes by hand: a 4-byte header, then 8 bytes for each entry, all
// little-endian whatever the machine. The five entries of NamedWriterAcl thus make 4 + 5 * 8 = 44
// bytes. Entries are stored in the order given, and the kernel refuses a list that is not in its
// order of tags: owner, named users, owning group, named groups, mask, others.
std::string AclAttribute(const std::vector<AclEntry>& entries)
{
    std::string value(sizeof(posix_acl_xattr_header), '\0');
    const posix_acl_xattr_header header{htole32(POSIX_ACL_XATTR_VERSION)};
    std::memcpy(value.data(), &header, sizeof header);
    for (const AclEntry& entry : entries) {
        const posix_acl_xattr_entry stored{htole16(entry.tag), htole16(entry.permissions),
                                           htole32(entry.id)};
        value.append(reinterpret_cast<const char*>(&stored), sizeof stored);
    }
    return value;
}

// The access ACL governs the file that has it; the default ACL belongs to a directory and is
// handed to files created there.
constexpr const char* AccessAcl = "system.posix_acl_access";
constexpr const char* DefaultAcl = "system.posix_acl_default";

// The attribute's value, or "" when the file has none.
std::string Attribute(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    // A failed call returns -1, which must not become a huge size: it gives the empty string, as
    // an absent attribute does.
    value.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return value;
}

// A group that may read, a user (nobody) who may also write, and the mask
// that lets the latter through: the mode's group bits say rw-, which the
// group itself must not gain.
const std::string NamedWriterAcl = AclAttribute(
    {{ACL_USER_OBJ, 6}, {ACL_USER, 6, 65534}, {ACL_GROUP_OBJ, 4}, {ACL_MASK, 6}, {ACL_OTHER, 0}});

TEST_P(OutputFileKinds, KeepsTheAclAndAttributesOfTheFileItReplaces)
{
    const std::string path = PathOf("out.csv");
    Put(path, "old\n");
    // Either call can fail on a file system without such attributes. The test is then skipped,
    // since there would be nothing to keep.
    if (::setxattr(path.c_str(), AccessAcl, NamedWriterAcl.data(), NamedWriterAcl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.origin", "census", 6, 0) != 0) {
        GTEST_SKIP() << "no ACLs or user attributes here: " << std::strerror(errno);
    }
    // Read back from the file rather than taken from NamedWriterAcl, so that both sides of the
    // later comparison are in the form in which the kernel returns it.
    const std::string acl = Attribute(path, AccessAcl);
    // With an ACL, the mode's group bits show the mask: owner 6, mask 6, others 0 give 0660,
    // although the owning group itself has only 4. The mode alone therefore cannot tell whether
    // the ACL was kept, and the attribute is compared too.
    ASSERT_EQ(Mode(path), 0660u);

    OutputFile file(path, GetParam());
    ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_EQ(Contents(path), "new\n");
    EXPECT_TRUE(Attribute(path, AccessAcl) == acl) << "the ACL is lost or changed";
    // Copying user attributes depends on how the program is built; the ACL, as an access rule, has
    // to survive in either case.
    if (GAPEAKS_COPY_XATTRS) {
        EXPECT_EQ(Attribute(path, "user.origin"), "census");
    }
    EXPECT_EQ(Mode(path), 0660u);
}

// The directory's default ACL gives a new file one; the file replaced had
// none, so its replacement has none either, and no named user gains access.
TEST_P(OutputFileKinds, GivesNoAclToAReplacedFileThatHadNone)
{
    const std::string path = PathOf("out.csv");
    const std::string defaults = AclAttribute({{ACL_USER_OBJ, 7},
                                               {ACL_USER, 6, 65534},
                                               {ACL_GROUP_OBJ, 5},
                                               {ACL_MASK, 7},
                                               {ACL_OTHER, 0}});
    // Set on the directory before the old file is made, so it is in force for the old file and for
    // the temporary one alike.
    if (::setxattr(scratch_.Path().c_str(), DefaultAcl, defaults.data(), defaults.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    }
    Put(path, "old\n");
    ASSERT_EQ(::removexattr(path.c_str(), AccessAcl), 0);
    // Comes after the ACL is removed: while a file has an ACL with a mask, chmod changes the mask
    // and not the owning group's own entry.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    OutputFile file(path, GetParam());
    ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
    ASSERT_TRUE(file.Commit()) << file.Message();
    // The replacement is created under the same default ACL, so it must be rid of what it
    // inherited. Setting the mode alone would leave the named user's entry in place.
    EXPECT_EQ(Attribute(path, AccessAcl), "");
    EXPECT_EQ(Mode(path), 0644u);
}

// Each TEST_P of OutputFileKinds runs once per kind. Naming the kind explicitly exercises the
// named path even where the file system has O_TMPFILE.
INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileKinds,
                         testing::Values(OutputFile::Temporary::Unnamed,
                                         OutputFile::Temporary::Named),
                         [](const testing::TestParamInfo<OutputFile::Temporary>& param) {
                             return param.param == OutputFile::Temporary::Unnamed ? "Unnamed"
                                                                                  : "Named";
                         });

TEST_F(OutputFileTest, WritesADeviceDirectly)
{
    OutputFile file("/dev/null");
    ASSERT_TRUE(file.IsOpen()) << file.Message();
    // A rename over /dev/null, which root could do, would put a regular file where the device was.
    // Commit must therefore succeed without placing anything.
    EXPECT_TRUE(file.InPlace());
    EXPECT_TRUE(WriteAll(file, "gone"));
    EXPECT_TRUE(file.Commit()) << file.Message();
}

// A standard stream, saved and put back around a test that replaces it.
class StandardStreamSwap
{
public:
    // The duplicate keeps the original stream open while its number is used for something else.
    // The destructor puts it back even when a failed ASSERT leaves the test early.
    explicit StandardStreamSwap(int fd) : fd_(fd), saved_(::dup(fd)) {}
    ~StandardStreamSwap()
    {
        ::dup2(saved_, fd_);
        ::close(saved_);
    }
    StandardStreamSwap(const StandardStreamSwap&) = delete;
    StandardStreamSwap& operator=(const StandardStreamSwap&) = delete;

private:
    int fd_;
    int saved_;
};

struct Stream
{
    int fd;
    const char* alias;

    // GoogleTest finds this by the argument's type and prints the alias in its messages instead of
    // the struct's bytes.
    friend void PrintTo(const Stream& c, std::ostream* out) { *out << c.alias; }
};

class OutputFileOnAStream : public OutputFileTest, public testing::WithParamInterface<Stream>
{
};

TEST_P(OutputFileOnAStream, TheFileTheStreamWritesToGetsTheOutputAfterWhatItHolds)
{
    const int stream = GetParam().fd;
    const std::string path = PathOf("all.csv");
    const StandardStreamSwap swap(stream);
    // Opened without O_APPEND on purpose of the check: where a write lands then depends on the
    // file offset, which descriptors made by dup2 share.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, stream), stream);
    ::close(fd);
    ASSERT_EQ(::write(stream, "table\n", 6), 6);

    // Named as it is, and by its alias.
    for (const std::string& target : {path, std::string(GetParam().alias)}) {
        // Replacing the file would part it from the stream, which would go on writing to the old,
        // now nameless file. The output has to go into the open file itself, also when the target
        // is given by its ordinary path.
        OutputFile file(target);
        ASSERT_TRUE(file.IsOpen()) << file.Message();
        EXPECT_TRUE(file.InPlace());
        ASSERT_TRUE(WriteAll(file, "runs\n"));
        ASSERT_TRUE(file.Commit()) << file.Message();
    }
    // Shows that the offset is shared: "table\n" ends at byte 6, the two "runs\n" take it to 16,
    // and "end\n" lands there. Had the output gone through a separately opened descriptor, the
    // stream would still stand at 6 and overwrite the first "runs\n".
    ASSERT_EQ(::write(stream, "end\n", 4), 4);
    EXPECT_EQ(Contents(path), "table\nruns\nruns\nend\n");
    EXPECT_EQ(Names(), std::set<std::string>{"all.csv"});
}

INSTANTIATE_TEST_SUITE_P(Streams, OutputFileOnAStream,
                         testing::Values(Stream{STDOUT_FILENO, "/dev/stdout"},
                                         Stream{STDERR_FILENO, "/dev/stderr"}),
                         [](const testing::TestParamInfo<Stream>& param) {
                             return param.param.fd == STDOUT_FILENO ? "Output" : "Error";
                         });

TEST_F(OutputFileTest, NeverTakesAClosedStandardDescriptor)
{
    const StandardStreamSwap swap(STDOUT_FILENO);
    Put(PathOf("old.csv"), "old\n");
    for (const std::string name : {"new.csv", "old.csv"}) {
        for (const auto temporary :
             {OutputFile::Temporary::Unnamed, OutputFile::Temporary::Named}) {
            // Makes 1 the lowest free descriptor, which the next open would normally get; anything
            // the program then printed would end up in the output file. The dup2 at the end of a
            // round fills the number again, so that the next round has something to close.
            ASSERT_EQ(::close(STDOUT_FILENO), 0);
            OutputFile file(PathOf(name), temporary);
            ASSERT_TRUE(file.IsOpen()) << file.Message();
            EXPECT_GT(file.Fd(), STDERR_FILENO);
            EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFD), -1) << name; // still closed
            ASSERT_TRUE(file.Commit()) << file.Message();
            // Checked after the commit as well, since placing the file may open further
            // descriptors.
            EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFD), -1) << name;
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
        }
    }
}

// Opening is where a bad path shows, with the path quoted and the reason.
TEST_F(OutputFileTest, NamesThePathAndTheReasonWhenItCannotCreate)
{
    const std::string missing = PathOf("no/such/dir/out.csv");
    OutputFile inMissing(missing);
    EXPECT_FALSE(inMissing.IsOpen());
    EXPECT_EQ(inMissing.Error(), ENOENT);
    EXPECT_EQ(inMissing.Message(), "cannot create '" + missing + "': No such file or directory");

    Put(PathOf("file"), "");
    OutputFile underFile(PathOf("file/out.csv"));
    EXPECT_EQ(underFile.Error(), ENOTDIR);
    EXPECT_EQ(underFile.Message(),
              "cannot create '" + PathOf("file/out.csv") + "': Not a directory");

    // The verb tells the cases apart: something that exists but cannot take output is "cannot
    // write to", while a target that could not be made is "cannot create".
    OutputFile directory(scratch_.Path());
    EXPECT_EQ(directory.Error(), EISDIR);
    EXPECT_EQ(directory.Message(), "cannot write to '" + scratch_.Path() + "': Is a directory");

    // A trailing slash asks for a directory. Only the refusal is checked here, not which error
    // comes with it.
    OutputFile slash(PathOf("new/"));
    EXPECT_FALSE(slash.IsOpen());

    // One byte more than the longest name accepted above. Shortening the temporary's name must not
    // hide that the target's own name is too long, which would otherwise show only at the commit.
    OutputFile tooLong(PathOf(std::string(256, 'n')));
    EXPECT_EQ(tooLong.Error(), ENAMETOOLONG);

    OutputFile empty("");
    EXPECT_EQ(empty.Message(), "cannot create '': No such file or directory");
    EXPECT_EQ(Names(), std::set<std::string>{"file"});

    // The escape byte has to come out as the four characters \x1b, so that a terminal showing the
    // message does not act on it. In this literal the hex escape ends at "[", which is no hex
    // digit.
    OutputFile odd(PathOf("no\x1b[2J/x"));
    EXPECT_EQ(odd.Message(),
              "cannot create '" + PathOf("no\\x1b[2J/x") + "': No such file or directory");
}

// What root is never refused, tried as an unprivileged user: each target is
// refused at once, with the system's reason, and left as it was.
struct Refusal
{
    const char* name;
    // Run by root before the change of user, with the scratch directory and the id of the user who
    // will be refused.
    std::function<void(const std::string& dir, uid_t user)> setUp;
    const char* target;
    int error;
    // The beginning of the message, up to the quoted path; the test adds the path and the system's
    // text for the error.
    const char* message;

    friend void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }
};

class OutputFileRefused : public OutputFileTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(OutputFileRefused, AtOnceWithTheSystemsReason)
{
    const auto user = OtherUser::Find();
    if (!user) {
        GTEST_SKIP() << NeedsOtherUser;
    }
    // Lets the user reach the target without being able to change the directory. It comes before
    // setUp, which may hand the directory over or open it to everyone.
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
    GetParam().setUp(scratch_.Path(), user->uid);
    const auto before = Names();
    const std::string path = PathOf(GetParam().target);
    const std::string old = Contents(path);

    // Expectations that fail in the forked child would not count in this process, so the body
    // answers by its result: 0 when a file was opened or a message was wrong, otherwise the error
    // number. -1 means that the child could not become the user.
    const int error = user->Run([&] {
        for (const auto temporary :
             {OutputFile::Temporary::Unnamed, OutputFile::Temporary::Named}) {
            OutputFile file(path, temporary);
            // The parentheses make a std::string first; adding the two character pointers from
            // left to right would not compile.
            if (file.IsOpen() || file.Message() != GetParam().message + ("'" + path + "': ") +
                                                       std::strerror(file.Error())) {
                return 0;
            }
        }
        OutputFile file(path);
        return file.Error();
    });
    EXPECT_EQ(error, GetParam().error) << (error > 0 ? std::strerror(error) : "opened");
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(Contents(path), old);
}

void PutOwned(const std::string& path, mode_t mode, uid_t owner)
{
    ASSERT_TRUE(ScratchDirectory::Put(path, "theirs\n"));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // A group of -1 leaves the group as it is. Giving a file to another user takes root, so this
    // runs only after the check for OtherUser.
    ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

// In the first two cases the user owns the directory and could rename over the file, so only the
// file's own mode stands in the way: a check of the directory alone would let them through. The
// next two are the reverse, a file anyone may write in a directory where this user may not replace
// it. The last has no file at all.
INSTANTIATE_TEST_SUITE_P(
    Unprivileged, OutputFileRefused,
    testing::Values(Refusal{"ReadOnlyFileOfTheirOwn",
                            [](const std::string& dir, uid_t user) {
                                ASSERT_EQ(::chown(dir.c_str(), user, static_cast<gid_t>(-1)), 0);
                                PutOwned(dir + "/out.csv", 0444, user);
                            },
                            "out.csv", EACCES, "cannot write to "},
                    Refusal{"AnotherUsersFile",
                            [](const std::string& dir, uid_t user) {
                                ASSERT_EQ(::chown(dir.c_str(), user, static_cast<gid_t>(-1)), 0);
                                PutOwned(dir + "/out.csv", 0644, 0);
                            },
                            "out.csv", EACCES, "cannot write to "},
                    Refusal{
                        "WritableFileInADirectoryTheyMayNotChange",
                        [](const std::string& dir, uid_t) { PutOwned(dir + "/out.csv", 0666, 0); },
                        "out.csv", EACCES, "cannot replace "},
                    Refusal{"AnotherUsersWritableFileInAStickyDirectory",
                            [](const std::string& dir, uid_t) {
                                // Anyone may create files here, but the sticky bit lets only the
                                // owner of the file, the owner of the directory or root replace
                                // one. The system reports that as EPERM, where a directory without
                                // write permission gives EACCES.
                                ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
                                PutOwned(dir + "/out.csv", 0666, 0);
                            },
                            "out.csv", EPERM, "cannot replace "},
                    Refusal{"NewFileInADirectoryTheyMayNotChange", [](const std::string&, uid_t) {},
                            "out.csv", EACCES, "cannot create "}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

TEST_F(OutputFileTest, KeepsTheOwnerOfAFileRootReplaces)
{
    const auto user = OtherUser::Find();
    if (!user) {
        GTEST_SKIP() << NeedsOtherUser;
    }
    const std::string path = PathOf("theirs.csv");
    PutOwned(path, 0640, user->uid);
    // PutOwned leaves the group alone, so it is set here. A file created by root would belong to
    // root, and both ids have to be carried over to the replacement.
    ASSERT_EQ(::chown(path.c_str(), user->uid, user->gid), 0);
    OutputFile file(path);
    ASSERT_TRUE(WriteAll(file, "new\n"));
    ASSERT_TRUE(file.Commit()) << file.Message();
    struct stat status = {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, user->uid);
    EXPECT_EQ(status.st_gid, user->gid);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(path), "new\n");
}

// Links in a sticky world-writable directory, as in /tmp, are followed by
// the rule of fs.protected_symlinks whatever the kernel's setting: only the
// user who owns the link, or whose directory it is, follows it. The scratch
// directory is such a directory, root's; "theirs" is one of the user's own.
struct StickyLink
{
    const char* name;
    const char* link;   // made by the user unless byRoot
    const char* target; // what the link says, below the scratch directory
    const char* path;   // what is written to
    bool byRoot;        // root made the link, and the user follows it
    int error;          // 0: followed

    friend void PrintTo(const StickyLink& c, std::ostream* out) { *out << c.name; }
};

class OutputFileStickyLinks : public OutputFileTest, public testing::WithParamInterface<StickyLink>
{
};

TEST_P(OutputFileStickyLinks, AreFollowedOnlyByTheKernelsRule)
{
    const auto user = OtherUser::Find();
    if (!user) {
        GTEST_SKIP() << NeedsOtherUser;
    }
    const StickyLink& c = GetParam();
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 01777), 0);
    fs::create_directory(PathOf("theirs"));
    ASSERT_EQ(::chown(PathOf("theirs").c_str(), user->uid, user->gid), 0);
    ASSERT_EQ(::chmod(PathOf("theirs").c_str(), 01777), 0);
    fs::create_directory(PathOf("others"));
    // The third user needs only an id that is neither root's nor the user's; chown takes a number
    // without an account behind it.
    ASSERT_EQ(::chown(PathOf("others").c_str(), user->uid + 1, user->gid), 0);
    ASSERT_EQ(::chmod(PathOf("others").c_str(), 01777), 0);
    fs::create_directory(PathOf("private"));
    // Writable by all and not sticky, so permissions in the link's destination do not stand in the
    // way: an EACCES then comes from the rule about links.
    ASSERT_EQ(::chmod(PathOf("private").c_str(), 0777), 0);
    const std::string precious = PathOf("private/precious.csv");
    // The file belongs to whoever is going to follow the link, the user for root's links and root
    // for the user's.
    PutOwned(precious, 0666, c.byRoot ? user->uid : 0);
    const std::string link = PathOf(c.link);
    // Swaps the leading "/" for the scratch directory: "/private/precious.csv" becomes an absolute
    // path to that file below it, which does not depend on where the link lies.
    const std::string target = std::string(c.target).replace(0, 1, scratch_.Path() + "/");
    if (c.byRoot) {
        fs::create_symlink(target, link);
    } else {
        // A link belongs to the process that makes it, and the rule turns on that owner, so the
        // user's links are made in a child that has become the user.
        ASSERT_EQ(user->Run([&] { return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }),
                  0);
    }
    const std::string path = PathOf(c.path);
    const auto before = Names();

    // 0 means followed and written, an error number means refused on opening, and 255 a failure
    // after that. Through Run, 255 arrives as -1; neither value matches an expected result.
    const auto write = [&] {
        OutputFile file(path);
        if (!file.IsOpen()) {
            return file.Error();
        }
        return WriteAll(file, "new\n") && file.Commit() ? 0 : 255;
    };
    const int error = c.byRoot ? user->Run(write) : write();
    EXPECT_EQ(error, c.error) << (error > 0 ? std::strerror(error) : "followed");
    EXPECT_EQ(Contents(precious), c.error == 0 ? "new\n" : "theirs\n");
    if (c.error != 0) {
        EXPECT_EQ(Names(), before);
        // For the dangling link, refusal also means that the file it names has not come into
        // being; the listing of the top directory would not show it.
        EXPECT_FALSE(fs::exists(PathOf("private/made.csv")));
    }
}

// A link in a sticky directory is followed here when its owner also owns that directory: root's in
// the scratch directory, the user's in "theirs". Root's link in "others" and the user's links in
// the scratch directory have owners that differ from both follower and directory, so they are
// refused, even for root, even when dangling, and also when the link is a directory halfway along
// the path.
INSTANTIATE_TEST_SUITE_P(
    Unprivileged, OutputFileStickyLinks,
    testing::Values(StickyLink{"RootsLinkInAThirdUsersDirectory", "others/shared.csv",
                               "/private/precious.csv", "others/shared.csv", true, EACCES},
                    StickyLink{"RootsLinkInRootsDirectory", "shared.csv", "/private/precious.csv",
                               "shared.csv", true, 0},
                    StickyLink{"UsersLinkFollowedByRoot", "shared.csv", "/private/precious.csv",
                               "shared.csv", false, EACCES},
                    StickyLink{"UsersDanglingLinkFollowedByRoot", "shared.csv", "/private/made.csv",
                               "shared.csv", false, EACCES},
                    StickyLink{"UsersLinkToADirectoryOnTheWay", "shared", "/private",
                               "shared/precious.csv", false, EACCES},
                    StickyLink{"UsersLinkInTheirOwnDirectory", "theirs/shared.csv",
                               "/private/precious.csv", "theirs/shared.csv", false, 0}),
    [](const testing::TestParamInfo<StickyLink>& param) { return param.param.name; });

// A signal at any moment of making or placing a named temporary file leaves
// nothing behind: each is remembered before it exists. Signals sent while a
// call is under way arrive just after it, which is where a file made but not
// yet remembered would be left.
TEST_F(OutputFileTest, ASignalAtAnyMomentLeavesNoTemporaryFile)
{
    const std::string path = PathOf("out.csv");
    Put(path, "old\n");
    // A fixed seed gives the same delays in every run, though what the child is doing at that
    // moment still varies.
    std::mt19937 random(20240601);
    for (int attempt = 0; attempt < 300; ++attempt) {
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed before the parent is told to go on. A signal that came earlier would end
            // the child by default, and the attempt would pass without having tested anything.
            StopSignals::Install(StopSignals::Stops::EndAtOnce, "test");
            if (::write(ready[1], "r", 1) != 1) {
                ::_exit(2);
            }
            for (;;) {
                // Made and dropped with a name, often; made without one and
                // placed, which syncs and takes longer, now and then.
                for (int named = 0; named < 20; ++named) {
                    // Destroyed at the end of each turn, so the loop keeps creating and removing a
                    // hidden file, the two moments at which a signal could leave one.
                    const OutputFile dropped(path, OutputFile::Temporary::Named);
                }
                OutputFile placed(path);
                if (!WriteAll(placed, "new\n") || !placed.Commit()) {
                    ::_exit(3);
                }
            }
        }
        ::close(ready[1]);
        char note = 0;
        // The parent has closed its own writing end, so if the child dies before its note, read
        // returns 0 and the test fails instead of waiting for ever.
        ASSERT_EQ(::read(ready[0], &note, 1), 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGTERM);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child never leaves its loop by itself. An ordinary exit is therefore a failure, with
        // status 2 for the note and 3 for writing or committing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        // Only names are compared: the signal may come before or after a commit, so old and new
        // contents are both right.
        ASSERT_EQ(Names(), std::set<std::string>{"out.csv"}) << "attempt " << attempt;
    }
}

// The named temporary file of a file system without O_TMPFILE does not
// outlive a signal that ends the process, and no core file is made.
class OutputFileSignalled : public OutputFileTest, public testing::WithParamInterface<int>
{
};

TEST_P(OutputFileSignalled, LeavesNoNamedTemporaryBehind)
{
    const std::string path = PathOf("out.csv");
    Put(path, "old\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit core = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &core); // where allowed: a core file would show
        StopSignals::Install(StopSignals::Stops::EndAtOnce, "test");
        // Neither death by a signal nor _exit runs this object's destructor, so if the hidden file
        // is gone afterwards, the signal handling has removed it.
        OutputFile file(path, OutputFile::Temporary::Named);
        if (!WriteAll(file, "new, never finished")) {
            ::_exit(2);
        }
        ::raise(GetParam());
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    // The process has to end by the very signal it got, not by an exit status, so that whoever
    // started it can see why it stopped.
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
    EXPECT_EQ(Contents(path), "old\n");
}

// SIGQUIT and SIGXCPU dump core by default, so the check for a core matters with them; the others
// end the process without one.
INSTANTIATE_TEST_SUITE_P(Signals, OutputFileSignalled,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM,
                                         SIGXCPU),
                         [](const testing::TestParamInfo<int>& param) {
                             // Gives the name without its prefix, "INT" for SIGINT, which is fit
                             // for a test name.
                             return std::string(sigabbrev_np(param.param));
                         });

} // namespace
} // namespace gapeaks
