#include "TraceWriter.h"

#include "Fitness.h"
#include "GeneticSearch.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <unistd.h>

namespace gapeaks {

namespace {

constexpr std::size_t BufferSize = std::size_t{1} << 18;

// Generous bound on one row: four numbers of at most 24 characters each, 50
// values of up to 3 digits with their separators, and the punctuation.
constexpr std::size_t MaxRowSize = 4 * 24 + PopulationSize * 4 + 16;
static_assert(MaxRowSize < BufferSize);

constexpr char Header[] = "generation,best_x,best_fitness,mean_fitness";
constexpr char PopulationHeader[] = ",population";

template <class Number> char* Put(char* out, Number value)
{
    // A double without a format argument comes out in the shortest form that
    // reads back to the same bits; the bound above leaves room for any value.
    return std::to_chars(out, out + 24, value).ptr;
}

} // namespace

TraceWriter::TraceWriter(int fd, bool withPopulation)
    : fd_(fd), withPopulation_(withPopulation), buffer_(new char[BufferSize])
{
}

TraceWriter::~TraceWriter() = default;

void TraceWriter::Append(const char* text, std::size_t size)
{
    ReserveRow();
    std::memcpy(buffer_.get() + used_, text, size);
    used_ += size;
}

void TraceWriter::ReserveRow()
{
    if (BufferSize - used_ < MaxRowSize) {
        Flush();
    }
}

void TraceWriter::WriteHeader()
{
    Append(Header, sizeof Header - 1);
    if (withPopulation_) {
        Append(PopulationHeader, sizeof PopulationHeader - 1);
    }
    Append("\n", 1);
}

void TraceWriter::WriteRow(const GeneticSearch& search)
{
    ReserveRow();
    if (Failed()) {
        used_ = 0; // nothing more can reach the output; keep the buffer from filling
        return;
    }

    const double bestX = search.Decode(search.RankList()[1]);
    double sum = 0.0;
    for (int k = 1; k <= PopulationSize; ++k) {
        sum += Fitness(search.Decode(k));
    }

    char* out = buffer_.get() + used_;
    out = Put(out, search.Generation());
    *out++ = ',';
    out = Put(out, bestX);
    *out++ = ',';
    out = Put(out, Fitness(bestX));
    *out++ = ',';
    out = Put(out, sum / PopulationSize);
    if (withPopulation_) {
        *out++ = ',';
        for (int k = 1; k <= PopulationSize; ++k) {
            if (k > 1) {
                *out++ = ' ';
            }
            // Decode is exactly v / 256, so this recovers v by the same rule
            // (genes equal to exactly 1) that the search itself uses.
            out = Put(out, static_cast<int>(search.Decode(k) * 256.0));
        }
    }
    *out++ = '\n';
    used_ = static_cast<std::size_t>(out - buffer_.get());
}

bool TraceWriter::Flush()
{
    const char* data = buffer_.get();
    std::size_t left = used_;
    while (left > 0 && !Failed()) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
            continue;
        }
        if (written == 0) {
            error_ = EIO; // a write that makes no progress would loop forever
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    used_ = 0;
    return !Failed();
}

} // namespace gapeaks
