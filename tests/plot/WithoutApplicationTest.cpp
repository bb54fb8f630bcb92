// A plain command-line program calling WritePlot: no QApplication, no
// display, a user's QT_QPA_PLATFORM naming an X server that is not there, and
// too few file descriptors for Qt.
#include "Plot.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace gapeaks;

namespace {

PlotPanel Panel()
{
    PlotPanel panel;
    panel.title = "Fitness of the run";
    panel.xTitle = "generation";
    panel.yTitle = "fitness";
    panel.x = {0, 1, 2, 3};
    panel.curves = {{"best", 0xd62728, {0.5, 0.75, 0.75, 1.0}}};
    return panel;
}

// The picture's width and height from a PNG's header, or {0, 0}.
std::array<unsigned, 2> PngSize(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return {0, 0};
    }
    std::array<unsigned char, 24> header{};
    const std::size_t got = std::fread(header.data(), 1, header.size(), file);
    std::fclose(file);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got != header.size() ||
        !std::equal(std::begin(signature), std::end(signature), header.begin())) {
        return {0, 0};
    }
    const auto word = [&](std::size_t at) {
        return (unsigned{header[at]} << 24) | (unsigned{header[at + 1]} << 16) |
               (unsigned{header[at + 2]} << 8) | unsigned{header[at + 3]};
    };
    return {word(16), word(20)};
}

} // namespace

TEST(WithoutApplication, DrawsOffscreenWhateverTheUsersPlatform)
{
    ASSERT_EQ(setenv("QT_QPA_PLATFORM", "xcb", 1), 0);
    ASSERT_EQ(setenv("DISPLAY", ":97", 1), 0);
    ASSERT_EQ(unsetenv("WAYLAND_DISPLAY"), 0);
    // A locale other than "C" in the environment, for Qt to pick up.
    ASSERT_EQ(setenv("LC_ALL", "C.UTF-8", 1), 0);
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);

    char path[] = "/tmp/gapeaks-plot-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    testing::internal::CaptureStdout();
    const std::string first = WritePlot(fd, PlotFormat::Png, {Panel()});
    // Made once, the application serves every later picture.
    const std::string second = WritePlot(fd, PlotFormat::Svg, {Panel(), Panel()});
    const std::string out = testing::internal::GetCapturedStdout();
    const bool stillOpen = fcntl(fd, F_GETFD) != -1;
    close(fd);

    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(stillOpen);
    const std::array<unsigned, 2> size = PngSize(path);
    EXPECT_EQ(size[0], 960u);
    EXPECT_EQ(size[1], 360u);
    unlink(path);
    // The program carries on with its own settings: its children see the
    // user's platform, and its printf the locale it had.
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
}

namespace {

int messagesSeen = 0;

void CountMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++messagesSeen;
}

} // namespace

TEST(WithoutApplication, QuietensQtOnlyWhileItDraws)
{
    // Without a runtime directory Qt has something to say while it starts;
    // the tool's standard error is not the place for it.
    ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
    ASSERT_EQ(unsetenv("QT_QPA_PLATFORM"), 0);
    const QtMessageHandler before = qInstallMessageHandler(CountMessage);

    char path[] = "/tmp/gapeaks-plot-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    testing::internal::CaptureStderr();
    const std::string reason = WritePlot(fd, PlotFormat::Png, {Panel()});
    const std::string err = testing::internal::GetCapturedStderr();
    close(fd);
    unlink(path);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(messagesSeen, 0);

    // The program's own handler is back, and the environment as it was.
    qWarning("after the picture");
    EXPECT_EQ(messagesSeen, 1);
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_EQ(qInstallMessageHandler(before), &CountMessage);
}

// Qt aborts when it cannot make its event loop's pipe, and fontconfig gives
// another font when it cannot open one: the picture is refused with the
// reason, and the program goes on.
TEST(WithoutApplication, TooFewFileDescriptorsGiveTheReason)
{
    char path[] = "/tmp/gapeaks-plot-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    // One descriptor to spare, where Qt aborted: the lowest free one is the
    // last below the limit.
    const int lowestFree = fcntl(fd, F_DUPFD, 0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    const std::string reason = WritePlot(fd, PlotFormat::Svg, {Panel()});
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);

    EXPECT_EQ(reason, "cannot draw the plot: only 1 file descriptor is free, and Qt may need 16 "
                      "at once (see ulimit -n)");
    EXPECT_EQ(WritePlot(fd, PlotFormat::Svg, {Panel()}), "");
    close(fd);
}
