#pragma once

#include "CensusBatch.h"
#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gapeaks {

// A census's runs in the data format that IOHanalyzer reads (that of
// IOHexperimenter's analyzer logger, version 0.3.3): in the folder DIR,
//
//   IOHprofiler_f1_gapeaks.json                 what was run, and each run's
//                                               budget and best so far
//   data_f1_gapeaks/IOHprofiler_f1_DIM8.dat     a block per run: the line
//                                               "evaluations raw_y", then one
//                                               at generation 0 and one where
//                                               the best so far improves
//
// and nothing else, since the analyzer takes any .csv or .txt file beside
// them for data of another format. A generation g is N + g x (N - E)
// evaluations: the first population's N rows, then each step's N - E new
// ones. The folder is written as a hidden folder beside DIR and renamed to
// DIR only once whole, so that DIR is written whole or not at all; without
// Commit the hidden folder is removed.
class IohExport
{
public:
    // Makes the hidden folder and its files and writes the start of the JSON
    // file. DIR must not exist or be an empty folder. On failure Message()
    // says why.
    IohExport(std::string dir, std::int32_t generations, const SearchShape& shape);
    ~IohExport();
    IohExport(const IohExport&) = delete;
    IohExport& operator=(const IohExport&) = delete;

    bool IsOpen() const { return message_.empty(); }
    const std::string& Message() const { return message_; }

    // The text of the first `count` completed runs of a batch: their blocks
    // of the data file and their entries of the JSON file, on any thread.
    struct Texts
    {
        std::string data;
        std::string runs;
    };
    static void AppendRuns(const CensusBatch& batch, std::uint32_t count, std::int32_t generations,
                           const SearchShape& shape, Texts& out);

    // Writes texts of AppendRuns, batch after batch in seed order; false
    // once a write failed, Message() saying why.
    bool Write(std::string_view data, std::string_view runs);

    // Ends the JSON file, syncs both files and puts the folder in place of
    // DIR; false, with nothing left behind, when that fails.
    bool Commit();

private:
    bool WriteAll(int fd, std::string_view text, const char* name);
    void Fail(const std::string& what, int error);

    std::string dir_;
    std::string temporary_; // the hidden folder, "" once gone
    int dataFd_ = -1;
    int metaFd_ = -1;
    bool firstRun_ = true;
    std::string message_;
};

} // namespace gapeaks
