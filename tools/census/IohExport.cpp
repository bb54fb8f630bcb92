/*
 * Builds a folder of two files, a data file of text blocks and a JSON file describing them, from
 * batches of finished runs. The constructor creates both under a temporary name and writes the
 * JSON up to its open list of runs. AppendRuns touches no object state and only makes text, which
 * Write then puts into the two files in the order it is called. Commit closes the list and renames
 * the folder. The first failure is kept in message_, and from then on WriteAll writes nothing, so
 * a caller may check late.
 */
#include "IohExport.h"

#include "Fitness.h"
#include "GapeaksVersion.h"
#include "QuoteArgument.h"
#include "Shortest.h"
#include "TallyFile.h"
#include "ValueTexts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gapeaks {

namespace {

constexpr const char* MetaName = "IOHprofiler_f1_gapeaks.json";
constexpr const char* DataFolder = "data_f1_gapeaks";
// Relative to the folder: it serves both to open the file and as the path in the JSON, so it must
// begin with DataFolder.
constexpr const char* DataPath = "data_f1_gapeaks/IOHprofiler_f1_DIM8.dat";

std::uint64_t Evaluations(std::int32_t generation, const SearchShape& shape)
{
    // With a population of 50 and 2 elites, generation 0 gives 50 and generation 3 gives 50 + 3 x
    // 48 = 194. Widening before the multiplication keeps a long census from overflowing 32 bits.
    return static_cast<std::uint64_t>(shape.populationSize) +
           static_cast<std::uint64_t>(generation) *
               static_cast<std::uint64_t>(shape.populationSize - shape.elites);
}

template <class Number> void Append(std::string& out, Number value)
{
    char text[MaxNumberText];
    out.append(text, WriteShortest(text, value));
}

} // namespace

IohExport::IohExport(std::string dir, std::int32_t generations, const SearchShape& shape)
    : dir_(std::move(dir))
{
    // Beside DIR, so that the rename stays on one file system.
    const std::filesystem::path target = std::filesystem::path(dir_).lexically_normal();
    std::filesystem::path parent = target.parent_path();
    std::string name = target.filename().string();
    if (name.empty()) { // "out/" normalizes to "out/" with no file name
        name = target.parent_path().filename().string();
        parent = target.parent_path().parent_path();
    }
    // "a/b" gives "a/.b.XXXXXX", and plain "b" gives ".b.XXXXXX" in the current folder. mkdtemp
    // overwrites the X's in place, so the string must be writable.
    std::string pattern =
        (parent.empty() ? std::string() : parent.string() + "/") + "." + name + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot create a folder beside " + QuoteArgument(dir_), errno);
        return;
    }
    // Set only once the folder exists, since the destructor removes whatever this names, also
    // after a later step here fails.
    temporary_ = pattern;
    if (::mkdir((temporary_ + "/" + DataFolder).c_str(), 0777) != 0) {
        Fail("cannot create a folder beside " + QuoteArgument(dir_), errno);
        return;
    }
    const auto open = [&](const std::string& path) {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    dataFd_ = open(temporary_ + "/" + DataPath);
    metaFd_ = open(temporary_ + "/" + MetaName);
    if (dataFd_ < 0 || metaFd_ < 0) {
        Fail("cannot create the files of " + QuoteArgument(dir_), errno);
        return;
    }
    const std::string info = TallySettingsText(shape) + ", generations " +
                             std::to_string(generations) + "; gapeaks " +
                             std::string(ProgramVersion);
    std::string head = "{\n"
                       "  \"version\": \"0.3.3\",\n"
                       "  \"suite\": \"gapeaks\",\n"
                       "  \"function_id\": 1,\n"
                       "  \"function_name\": \"gapeaks\",\n"
                       "  \"maximization\": true,\n"
                       "  \"algorithm\": {\"name\": \"gapeaks\", \"info\": \"" +
                       info +
                       "\"},\n"
                       "  \"attributes\": [\"evaluations\", \"raw_y\"],\n"
                       "  \"scenarios\": [\n"
                       "    {\"dimension\": 8, \"path\": \"" +
                       DataPath + "\", \"runs\": [";
    // Leaves the list of runs open: Write adds the entries and Commit the closing brackets.
    WriteAll(metaFd_, head, MetaName);
}

IohExport::~IohExport()
{
    for (const int fd : {dataFd_, metaFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (!temporary_.empty()) {
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(temporary_, ignored);
    }
}

void IohExport::Fail(const std::string& what, int error)
{
    // Later failures are often consequences of the first, so only the first is kept.
    if (message_.empty()) {
        message_ = what + ": " + std::strerror(error);
    }
}

bool IohExport::WriteAll(int fd, std::string_view text, const char* name)
{
    // A write may take only part of the text, so the loop goes on with what remains.
    while (!text.empty() && IsOpen()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("cannot write to " + QuoteArgument(dir_ + "/" + name), errno);
            break;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return IsOpen();
}

void IohExport::AppendRuns(const CensusBatch& batch, std::uint32_t count, std::int32_t generations,
                           const SearchShape& shape, Texts& out)
{
    const auto& texts = ValueTexts();
    const std::uint64_t budget = Evaluations(generations, shape);
    for (std::uint32_t i = 0; i < count; ++i) {
        out.data += "evaluations raw_y\n";
        // Reads the first change unconditionally, so every run counted must have at least one.
        Chromosome fittest = batch.ChangesBegin(i)->value;
        std::int32_t found = 0;
        for (const BestChange* change = batch.ChangesBegin(i); change != batch.ChangesEnd(i);
             ++change) {
            // The first change gets its line even though it equals the starting value; a later one
            // needs a strictly higher fitness. Fitnesses 0.5, 0.5, 0.7 thus give two lines, and
            // found ends at the generation of the 0.7.
            if (change != batch.ChangesBegin(i) &&
                !(GridFitness()[change->value] > GridFitness()[fittest])) {
                continue;
            }
            fittest = change->value;
            found = change->generation;
            Append(out.data, Evaluations(change->generation, shape));
            out.data += ' ';
            out.data += texts[fittest].fitness;
            out.data += '\n';
        }
        // Each entry starts with its comma, so that batches can be formatted without knowing which
        // one comes first.
        out.runs += ",\n      {\"instance\": ";
        Append(out.runs, batch.FirstSeed() + i);
        out.runs += ", \"evals\": ";
        Append(out.runs, budget);
        out.runs += ", \"best\": {\"evals\": ";
        Append(out.runs, Evaluations(found, shape));
        out.runs += ", \"y\": ";
        out.runs += texts[fittest].fitness;
        out.runs += ", \"x\": [";
        for (int g = 1; g <= GeneCount; ++g) {
            out.runs += g > 1 ? ", " : "";
            // Yields a single character, so a gene must lie between 0 and 9.
            out.runs += static_cast<char>('0' + GeneOf(fittest, g));
        }
        out.runs += "]}}";
    }
}

bool IohExport::Write(std::string_view data, std::string_view runs)
{
    // The first run follows the list's bracket without a comma.
    if (firstRun_ && !runs.empty()) {
        // Drops the comma that AppendRuns put in front. The flag stays set while the texts are
        // empty, so the comma goes from the first real entry.
        runs.remove_prefix(1);
        firstRun_ = false;
    }
    return WriteAll(dataFd_, data, DataPath) && WriteAll(metaFd_, runs, MetaName);
}

bool IohExport::Commit()
{
    // With no run written, the bracket closes right after the one that opened the list.
    if (!WriteAll(metaFd_, firstRun_ ? "]}\n  ]\n}\n" : "\n    ]}\n  ]\n}\n", MetaName)) {
        return false;
    }
    for (const int fd : {dataFd_, metaFd_}) {
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            Fail("cannot write to " + QuoteArgument(dir_), errno);
        }
    }
    // Keeps the destructor from closing these numbers again, when they might already belong to
    // other files.
    dataFd_ = metaFd_ = -1;
    if (!IsOpen()) {
        return false;
    }
    // An empty folder in the way is replaced in the same step.
    if (::rename(temporary_.c_str(), dir_.c_str()) != 0) {
        Fail("cannot put the folder " + QuoteArgument(dir_) + " in place", errno);
        return false;
    }
    // The folder now bears its final name; had the rename failed, the destructor would still need
    // the temporary one to remove it.
    temporary_.clear();
    return true;
}

} // namespace gapeaks
