/*
 * Checks OutputFile against a real scratch directory: what is written through its descriptor shows
 * up under the target name only after Commit, and an object destroyed without Commit leaves the
 * directory as it was. The tests write with the raw descriptor, then compare both the target's
 * contents and the full set of names in the directory, so a leftover temporary file fails them
 * too. The remaining cases cover file mode, symbolic links, a device, a long name and the errors
 * reported when opening fails.
 */
#include "OutputFile.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gapeaks {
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
        // A failed ASSERT returns from this helper only; the calling test is marked failed but
        // carries on.
        ASSERT_TRUE(ScratchDirectory::Put(path, text)) << path;
    }

    // Makes a single write call, so a short write counts as failure just as -1 does.
    static bool WriteAll(const OutputFile& file, const std::string& text)
    {
        return ::write(file.Fd(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Each test gets its own fixture and so its own directory, which outlives the OutputFile
    // objects local to the test body.
    ScratchDirectory scratch_;
};

TEST_F(OutputFileTest, CommitPutsTheWrittenFileInPlace)
{
    const std::string path = PathOf("out.csv");
    OutputFile file(path);
    ASSERT_TRUE(file.IsOpen()) << file.Message();
    ASSERT_TRUE(WriteAll(file, "a,b\n1,2\n"));
    EXPECT_FALSE(fs::exists(path)); // not before the commit

    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_EQ(Contents(path), "a,b\n1,2\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, GetsTheModeOfANewFile)
{
    // A new file asks for 0666, and 0666 & ~027 = 0640, the mode expected below. A temporary left
    // at mkstemp's 0600 would lack the group's read bit.
    const mode_t mask = ::umask(027);
    {
        OutputFile file(PathOf("out.csv"));
        ASSERT_TRUE(file.Commit()) << file.Message();
    }
    ::umask(mask);
    EXPECT_EQ(fs::status(PathOf("out.csv")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFileTest, WithoutCommitLeavesNoFileAndNoTemporary)
{
    {
        OutputFile file(PathOf("out.csv"));
        ASSERT_TRUE(file.IsOpen()) << file.Message();
        ASSERT_TRUE(WriteAll(file, "half a ro"));
        EXPECT_EQ(Names().size(), 1u); // the temporary file
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(OutputFileTest, LeavesAnExistingTargetAloneUntilTheCommit)
{
    const std::string path = PathOf("out.csv");
    Put(path, "old\n");
    {
        OutputFile failed(path);
        ASSERT_TRUE(WriteAll(failed, "new but never finished"));
    }
    EXPECT_EQ(Contents(path), "old\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});

    OutputFile file(path);
    ASSERT_TRUE(WriteAll(file, "new\n"));
    EXPECT_EQ(Contents(path), "old\n");
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_EQ(Contents(path), "new\n");
    EXPECT_EQ(Names(), std::set<std::string>{"out.csv"});
}

TEST_F(OutputFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    Put(PathOf("real.csv"), "old\n");
    // The link's target is relative, so it resolves within the scratch directory. Renaming onto
    // the link's own path would replace the link and leave real.csv old.
    fs::create_symlink("real.csv", PathOf("link.csv"));
    OutputFile file(PathOf("link.csv"));
    ASSERT_TRUE(WriteAll(file, "new\n"));
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::is_symlink(PathOf("link.csv")));
    EXPECT_EQ(Contents(PathOf("real.csv")), "new\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"link.csv", "real.csv"}));
}

TEST_F(OutputFileTest, WritesADeviceDirectly)
{
    OutputFile file("/dev/null");
    ASSERT_TRUE(file.IsOpen()) << file.Message();
    EXPECT_TRUE(WriteAll(file, "gone"));
    EXPECT_TRUE(file.Commit()) << file.Message();
}

TEST_F(OutputFileTest, ALongNameStillGetsATemporaryFile)
{
    // With the usual 255-byte limit on a file name, 250 characters leave room for only five more,
    // so a temporary name cannot simply append a longer suffix.
    const std::string path = PathOf(std::string(250, 'n'));
    OutputFile file(path);
    ASSERT_TRUE(file.IsOpen()) << file.Message();
    ASSERT_TRUE(file.Commit()) << file.Message();
    EXPECT_TRUE(fs::exists(path));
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

    OutputFile directory(scratch_.Path());
    EXPECT_EQ(directory.Error(), EISDIR);
    EXPECT_EQ(Names(), std::set<std::string>{"file"});

    // The escape byte must appear in the message as the four printable characters \x1b, so that a
    // terminal showing it does not act on the sequence.
    OutputFile odd(PathOf("no\x1b[2J/x"));
    EXPECT_EQ(odd.Message(),
              "cannot create '" + PathOf("no\\x1b[2J/x") + "': No such file or directory");
}

TEST_F(OutputFileTest, NamesThePathWhenItsDirectoryIsAFile)
{
    ASSERT_TRUE(ScratchDirectory::Put(PathOf("file"), "x"));
    const std::string path = PathOf("file/out.csv");
    OutputFile file(path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Message(), "cannot create '" + path + "': Not a directory");
}

} // namespace
} // namespace gapeaks
