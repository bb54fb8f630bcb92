#pragma once

#include "CompareCsv.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

// A runs file read line by line, each line checked as it comes; the first
// problem is kept, in words that name the file.
class RunsFile
{
public:
    explicit RunsFile(const std::string& path);
    ~RunsFile();
    RunsFile(const RunsFile&) = delete;
    RunsFile& operator=(const RunsFile&) = delete;

    // The next row, or nothing at the end of the file or after a problem.
    std::optional<RunsRow> Next();

    RunsForm Form() const { return form_; }
    // The generations and settings of the rows read so far, when they say.
    const std::optional<RunsCover>& Cover() const { return cover_; }
    const std::string& Problem() const { return problem_; }
    const std::string& Shown() const { return shown_; }
    std::string Name() const;
    // The text of the row that Next last gave, without its newline, as the
    // file holds it; good until Next is called again.
    std::string_view RowText() const { return rowText_; }
    std::uint64_t Rows() const { return rows_; }
    // The line of the file that Next last read, counting the header as 1.
    std::uint64_t LineNumber() const { return lines_; }

private:
    std::optional<std::string_view> Line();
    void Fail(std::string problem);

    static constexpr std::size_t ReadSize = 1 << 20;

    std::string path_;
    std::string shown_;
    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t rows_ = 0;
    std::uint32_t last_ = 0;
    RunsForm form_ = RunsForm::Covered;
    std::optional<RunsCover> cover_;
    std::string coverText_; // ",100,50,25,1,2", as the first row ends
    std::string_view rowText_;
    std::string problem_;
};

} // namespace gapeaks
