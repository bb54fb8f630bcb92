#include "OutputFile.h"

#include "OtherUser.h"
#include "ScratchDirectory.h"
#include "StopSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        ASSERT_TRUE(ScratchDirectory::Put(path, text)) << path;
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat status = {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    static bool WriteAll(const OutputFile& file, const std::string& text)
    {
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
        std::set<std::string> now = Names();
        for (const auto& name : names) {
            EXPECT_EQ(now.erase(name), 1u) << name;
        }
        if (GetParam() == OutputFile::Temporary::Unnamed) {
            EXPECT_TRUE(now.empty()) << *now.begin();
        } else {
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
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
}

TEST_P(OutputFileKinds, WithoutCommitLeavesNothing)
{
    {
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
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        OutputFile file(path, GetParam());
        ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
        ASSERT_TRUE(file.Commit()) << file.Message();
        EXPECT_EQ(Contents(path), "new\n");
        EXPECT_EQ(Mode(path), mode) << std::oct << mode;
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
}

TEST_P(OutputFileKinds, ALongNameStillGetsATemporaryFile)
{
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
    fs::create_symlink("sub/real.csv", PathOf("link.csv"));
    OutputFile file(PathOf("link.csv"), GetParam());
    ASSERT_TRUE(WriteAll(file, "new\n")) << file.Message();
    EXPECT_EQ(Names(), (std::set<std::string>{"link.csv", "sub"}));
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::is_symlink(PathOf("link.csv")));
    EXPECT_EQ(fs::read_symlink(PathOf("link.csv")), "sub/real.csv");
    EXPECT_EQ(Contents(PathOf("sub/real.csv")), "new\n");
    EXPECT_EQ(Mode(PathOf("sub/real.csv")), 0600u);
    EXPECT_EQ(Names(), (std::set<std::string>{"link.csv", "sub"}));
    EXPECT_EQ(ScratchDirectory::Contents(PathOf("sub/real.csv")), "new\n");
}

TEST_P(OutputFileKinds, ADanglingLinkGetsTheFileItNamesOnlyWhenCommitted)
{
    fs::create_symlink("made.csv", PathOf("out.csv"));
    {
        OutputFile failed(PathOf("out.csv"), GetParam());
        ASSERT_TRUE(failed.IsOpen()) << failed.Message();
        ASSERT_TRUE(WriteAll(failed, "never finished"));
    }
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});

    OutputFile file(PathOf("out.csv"), GetParam());
    ASSERT_TRUE(WriteAll(file, "made\n")) << file.Message();
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::is_symlink(PathOf("out.csv")));
    EXPECT_EQ(Contents(PathOf("made.csv")), "made\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"made.csv", "out.csv"}));
}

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
    EXPECT_TRUE(file.InPlace());
    EXPECT_TRUE(WriteAll(file, "gone"));
    EXPECT_TRUE(file.Commit()) << file.Message();
}

// Standard output, saved and put back around a test that replaces it.
class StandardOutputSwap
{
public:
    StandardOutputSwap() : saved_(::dup(STDOUT_FILENO)) {}
    ~StandardOutputSwap()
    {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    StandardOutputSwap(const StandardOutputSwap&) = delete;
    StandardOutputSwap& operator=(const StandardOutputSwap&) = delete;

private:
    int saved_;
};

TEST_F(OutputFileTest, TheFileStandardOutputWritesToGetsTheOutputAfterWhatItHolds)
{
    const std::string path = PathOf("all.csv");
    const StandardOutputSwap swap;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
    ::close(fd);
    ASSERT_EQ(::write(STDOUT_FILENO, "table\n", 6), 6);

    // Named as it is, and as /dev/stdout.
    for (const std::string& target : {path, std::string("/dev/stdout")}) {
        OutputFile file(target);
        ASSERT_TRUE(file.IsOpen()) << file.Message();
        EXPECT_TRUE(file.InPlace());
        ASSERT_TRUE(WriteAll(file, "runs\n"));
        ASSERT_TRUE(file.Commit()) << file.Message();
    }
    ASSERT_EQ(::write(STDOUT_FILENO, "end\n", 4), 4);
    EXPECT_EQ(Contents(path), "table\nruns\nruns\nend\n");
    EXPECT_EQ(Names(), std::set<std::string>{"all.csv"});
}

TEST_F(OutputFileTest, NeverTakesAClosedStandardDescriptor)
{
    const StandardOutputSwap swap;
    Put(PathOf("old.csv"), "old\n");
    for (const std::string name : {"new.csv", "old.csv"}) {
        for (const auto temporary :
             {OutputFile::Temporary::Unnamed, OutputFile::Temporary::Named}) {
            ASSERT_EQ(::close(STDOUT_FILENO), 0);
            OutputFile file(PathOf(name), temporary);
            ASSERT_TRUE(file.IsOpen()) << file.Message();
            EXPECT_GT(file.Fd(), STDERR_FILENO);
            EXPECT_EQ(::fcntl(STDOUT_FILENO, F_GETFD), -1) << name; // still closed
            ASSERT_TRUE(file.Commit()) << file.Message();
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

    OutputFile directory(scratch_.Path());
    EXPECT_EQ(directory.Error(), EISDIR);
    EXPECT_EQ(directory.Message(), "cannot write to '" + scratch_.Path() + "': Is a directory");

    OutputFile slash(PathOf("new/"));
    EXPECT_FALSE(slash.IsOpen());

    OutputFile tooLong(PathOf(std::string(256, 'n')));
    EXPECT_EQ(tooLong.Error(), ENAMETOOLONG);

    OutputFile empty("");
    EXPECT_EQ(empty.Message(), "cannot create '': No such file or directory");
    EXPECT_EQ(Names(), std::set<std::string>{"file"});

    OutputFile odd(PathOf("no\x1b[2J/x"));
    EXPECT_EQ(odd.Message(),
              "cannot create '" + PathOf("no\\x1b[2J/x") + "': No such file or directory");
}

// What root is never refused, tried as an unprivileged user: each target is
// refused at once, with the system's reason, and left as it was.
struct Refusal
{
    const char* name;
    std::function<void(const std::string& dir, uid_t user)> setUp;
    const char* target;
    int error;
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
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0755), 0);
    GetParam().setUp(scratch_.Path(), user->uid);
    const auto before = Names();
    const std::string path = PathOf(GetParam().target);
    const std::string old = Contents(path);

    const int error = user->Run([&] {
        for (const auto temporary :
             {OutputFile::Temporary::Unnamed, OutputFile::Temporary::Named}) {
            OutputFile file(path, temporary);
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
    ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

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

// In a sticky world-writable directory, a link another user made to one's
// own file is not followed (fs.protected_symlinks), as `>` would not follow
// it: the file stays as it was.
TEST_F(OutputFileTest, RefusesAnotherUsersLinkInAStickyDirectory)
{
    const auto user = OtherUser::Find();
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int protectedSymlinks = 0;
    setting >> protectedSymlinks;
    if (!user || protectedSymlinks != 1) {
        GTEST_SKIP() << NeedsOtherUser << ", and fs.protected_symlinks = 1 (here "
                     << protectedSymlinks << ")";
    }
    ASSERT_EQ(::chmod(scratch_.Path().c_str(), 01777), 0);
    fs::create_directory(PathOf("private"));
    ASSERT_EQ(::chown(PathOf("private").c_str(), user->uid, user->gid), 0);
    const std::string own = PathOf("private/own.csv");
    PutOwned(own, 0600, user->uid);
    fs::create_symlink(own, PathOf("shared.csv")); // root's link
    const int error = user->Run([&] {
        OutputFile file(PathOf("shared.csv"));
        return file.Error();
    });
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(Contents(own), "theirs\n");
    EXPECT_EQ(Mode(own), 0600u);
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
        StopSignals::Install(StopSignals::Stops::EndAtOnce);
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
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
    EXPECT_EQ(Contents(path), "old\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, OutputFileSignalled,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM,
                                         SIGXCPU),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

TEST(StopSignals, StopsAreRequestsWhenTheToolCanStop)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StopSignals::Install(StopSignals::Stops::Requested);
        ::raise(SIGHUP);
        ::raise(SIGINT);
        ::_exit(StopSignals::Requested() && StopSignals::Received() == SIGHUP ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace gapeaks
