#include "RunsFile.h"

#include "CensusCsv.h"
#include "QuoteArgument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <variant>

namespace gapeaks {

RunsFile::RunsFile(const std::string& path) : path_(path), shown_(QuoteArgument(path))
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail("cannot read " + shown_ + ": " + std::strerror(errno));
        return;
    }
    const auto header = Line();
    if (!problem_.empty()) {
        return;
    }
    const auto form = header ? ReadRunsHeader(*header) : std::nullopt;
    if (!form) {
        Fail(shown_ + " is not a runs file of gapeaks-census: its first line is not " +
             std::string(RunsHeader().substr(0, RunsHeader().size() - 1)));
        return;
    }
    form_ = *form;
}

RunsFile::~RunsFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<RunsRow> RunsFile::Next()
{
    if (!problem_.empty()) {
        return std::nullopt;
    }
    const auto line = Line();
    if (!line) {
        return std::nullopt;
    }
    // The rows of a file end alike: once one has been read whole, the
    // next that ends in the same text is read up to there.
    const bool alike = rows_ > 0 && cover_ && line->size() > coverText_.size() &&
                       line->ends_with(coverText_) &&
                       std::count(line->begin(), line->end() - coverText_.size(), ',') == 3;
    auto read =
        alike ? ReadRunsRow(line->substr(0, line->size() - coverText_.size()), RunsForm::Early)
              : ReadRunsRow(*line, form_);
    if (auto* early = std::get_if<RunsRow>(&read); alike && early) {
        if (std::string problem = RunsCoverProblem(*early, *cover_); !problem.empty()) {
            read = std::move(problem);
        } else {
            early->cover = cover_;
        }
    }
    if (const auto* problem = std::get_if<std::string>(&read)) {
        Fail(shown_ + ", line " + std::to_string(lines_) +
             ": not a row of a runs file: " + *problem);
        return std::nullopt;
    }
    const RunsRow* row = &std::get<RunsRow>(read);
    // A census writes its seeds one after the other, and none past the
    // last seed there is: the next of 4294967295 is no seed, not 0.
    if (rows_ > 0 && row->seed != std::uint64_t{last_} + 1) {
        Fail(shown_ + ", line " + std::to_string(lines_) + ": seed " + std::to_string(row->seed) +
             " does not follow seed " + std::to_string(last_));
        return std::nullopt;
    }
    // A census writes what it covers on every row alike.
    if (rows_ == 0) {
        cover_ = row->cover;
        if (cover_) {
            // Its four fields of the run, then what it covers.
            std::size_t at = 0;
            for (int comma = 0; comma < 4; ++comma) {
                at = line->find(',', at) + 1;
            }
            coverText_ = line->substr(at - 1);
        }
    } else if (row->cover != cover_) {
        Fail(shown_ + ", line " + std::to_string(lines_) +
             ": its generations and settings are not those of the rows before");
        return std::nullopt;
    }
    last_ = row->seed;
    rowText_ = *line;
    ++rows_;
    return *row;
}

std::string RunsFile::Name() const
{
    return std::filesystem::path(path_).filename().string();
}

// The next line without its newline; nothing at the end, and a problem
// when the file ends within a line or cannot be read.
std::optional<std::string_view> RunsFile::Line()
{
    for (;;) {
        const std::size_t newline = buffer_.find('\n', at_);
        if (newline != std::string::npos) {
            const std::string_view line(buffer_.data() + at_, newline - at_);
            at_ = newline + 1;
            ++lines_;
            return line;
        }
        buffer_.erase(0, at_);
        at_ = 0;
        const std::size_t held = buffer_.size();
        buffer_.resize(held + ReadSize);
        ssize_t got;
        do {
            got = ::read(fd_, buffer_.data() + held, ReadSize);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            Fail("cannot read " + shown_ + ": " + std::strerror(errno));
            return std::nullopt;
        }
        buffer_.resize(held + static_cast<std::size_t>(got));
        if (got == 0) {
            if (!buffer_.empty()) {
                Fail(shown_ + " ends in the middle of a line: it was cut short");
            } else if (lines_ == 0) {
                Fail(shown_ + " is empty, not a runs file of gapeaks-census");
            }
            return std::nullopt;
        }
    }
}

void RunsFile::Fail(std::string problem)
{
    if (problem_.empty()) {
        problem_ = std::move(problem);
    }
}

} // namespace gapeaks
