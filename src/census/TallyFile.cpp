#include "TallyFile.h"

#include "Decimal.h"
#include "Limits.h"
#include "Peaks.h"
#include "ScoreUnits.h"
#include "ShapeText.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace gapeaks {

namespace {

constexpr std::string_view Magic = "gapeaks-census tally ";
// The header of the rows: a count for each peak between the runs at fitness
// 1 and the fitness sum.
const std::string& Columns()
{
    static const std::string columns = [] {
        std::string text = "generation,at_optimum";
        for (const Peak& peak : Peaks) {
            text += ",peak_" + std::string(peak.name);
        }
        return text + ",best_fitness_sum";
    }();
    return columns;
}
constexpr std::string_view ChecksumKey = "crc32 ";

// zlib takes its lengths as unsigned int: longer pieces go in several calls.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t piece =
            std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = static_cast<std::uint32_t>(
            ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece)));
        bytes.remove_prefix(piece);
    }
    return crc;
}

std::string FitnessUnit()
{
    return "2^-" + std::to_string(ScoreUnits::Get().Exponent());
}

void AppendHex(std::uint64_t high, std::uint64_t low, std::string& out)
{
    char digits[40] = {'0', 'x'};
    char* end = digits + 2;
    if (high != 0) {
        end = std::to_chars(end, std::end(digits), high, 16).ptr;
        // The low half in full, leading zeros included.
        char lowDigits[16];
        char* lowEnd = std::to_chars(lowDigits, std::end(lowDigits), low, 16).ptr;
        const auto count = static_cast<std::size_t>(lowEnd - lowDigits);
        end = std::fill_n(end, 16 - count, '0');
        end = std::copy(lowDigits, lowEnd, end);
    } else {
        end = std::to_chars(end, std::end(digits), low, 16).ptr;
    }
    out.append(digits, end);
}

// "0x" and 1 to 32 lowercase hexadecimal digits, as AppendHex writes them.
bool ReadHex(std::string_view text, std::uint64_t& high, std::uint64_t& low)
{
    if (!text.starts_with("0x") || text.size() < 3 || text.size() > 34) {
        return false;
    }
    text.remove_prefix(2);
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    const std::size_t split = text.size() > 16 ? text.size() - 16 : 0;
    high = 0;
    low = 0;
    if (split > 0) {
        std::from_chars(text.data(), text.data() + split, high, 16);
    }
    std::from_chars(text.data() + split, text.data() + text.size(), low, 16);
    return true;
}

// The lines of a file descriptor, each with its "\n", read in large blocks.
// The CRC-32 of every byte handed out so far is kept along the way; a line
// longer than any a tally holds is handed out cut short, still counted whole.
class LineSource
{
public:
    static constexpr std::size_t MaxLine = 4096;

    explicit LineSource(int fd) : fd_(fd) {}

    enum class Next {
        Line,    // `line` holds it, ended by "\n"
        Unended, // the last line, with no "\n" after it
        End,
        Failed, // a read failed: Error()
    };

    Next Read(std::string& line)
    {
        line.clear();
        crcBefore_ = crc_;
        bool cut = false;
        for (;;) {
            if (position_ == filled_ && !Fill()) {
                if (error_ != 0) {
                    return Next::Failed;
                }
                return line.empty() && !cut ? Next::End : Next::Unended;
            }
            const std::string_view rest(buffer_.data() + position_, filled_ - position_);
            const std::size_t newline = rest.find('\n');
            const std::size_t take = newline == std::string_view::npos ? rest.size() : newline + 1;
            crc_ = Crc32(crc_, rest.substr(0, take));
            const std::size_t keep = std::min(take, MaxLine - std::min(MaxLine, line.size()));
            cut = cut || keep < take;
            line.append(rest.substr(0, keep));
            position_ += take;
            if (newline != std::string_view::npos) {
                // A line cut short has lost its "\n" and shows as broken.
                return Next::Line;
            }
        }
    }

    // The CRC-32 of the bytes before the line that Read last gave.
    std::uint32_t CrcBefore() const { return crcBefore_; }
    int Error() const { return error_; }

private:
    bool Fill()
    {
        position_ = 0;
        filled_ = 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got > 0) {
                filled_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got == 0) {
                return false;
            }
            if (errno != EINTR) {
                error_ = errno;
                return false;
            }
        }
    }

    int fd_;
    std::array<char, 1 << 16> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    std::uint32_t crc_ = 0;
    std::uint32_t crcBefore_ = 0;
    int error_ = 0;
};

// "key value\n" with a plain decimal value from `min` to `max`.
std::optional<std::uint64_t> KeyValue(std::string_view line, std::string_view key,
                                      std::uint64_t min, std::uint64_t max)
{
    if (!line.ends_with('\n')) {
        return std::nullopt;
    }
    line.remove_suffix(1);
    if (!line.starts_with(key) || line.size() <= key.size() + 1 || line[key.size()] != ' ') {
        return std::nullopt;
    }
    return ParseDecimal(line.substr(key.size() + 1), min, max);
}

// Reads the lines after the first, one by one, into a header and a tally;
// the first thing wrong is kept, and nothing is read after it.
class TallyParser
{
public:
    // `line` (with its "\n") is line `number` of the file.
    void Take(std::string_view line, std::uint64_t number)
    {
        if (!problem_.empty()) {
            return;
        }
        std::string wrong = Parse(line);
        if (!wrong.empty()) {
            problem_ = "line " + std::to_string(number) + " " + wrong;
        }
    }

    // Once the checksum line is reached: what is wrong, or "" for a whole tally.
    std::string Finish()
    {
        if (problem_.empty() && (step_ != Rows || row_ != header_.generations + 1)) {
            problem_ = "it ends before its last generation";
        }
        return problem_;
    }

    TallyRead Result() && { return {header_, std::move(*tally_)}; }

private:
    enum Step { FirstSeed, Runs, Generations, Shape, Unit, ColumnNames, Rows };

    std::string Parse(std::string_view line)
    {
        switch (step_) {
        case FirstSeed:
            return Value(line, "first_seed", MaxSeed, [&](std::uint64_t v) {
                header_.firstSeed = static_cast<std::uint32_t>(v);
                step_ = Runs;
            });
        case Runs:
            // The seeds end at 4294967295 at the latest.
            return Value(line, "runs", MaxSeed + 1 - header_.firstSeed, [&](std::uint64_t v) {
                header_.runs = v;
                step_ = Generations;
            });
        case Generations:
            return Value(line, "generations", MaxCensusGenerations, [&](std::uint64_t v) {
                header_.generations = static_cast<std::int32_t>(v);
                tally_.emplace(header_.generations, header_.runs);
                step_ = Shape;
            });
        case Shape: {
            // Each setting in the range the options give it, the population
            // size first, which bounds the parents and the elites.
            const ShapeSetting& setting = ShapeSettings()[shapeField_];
            const auto min = static_cast<std::uint64_t>(setting.min);
            const auto max =
                static_cast<std::uint64_t>(setting.MaxIn(header_.shape.populationSize));
            const std::string problem =
                Value(line, TallySettingName(setting), min, max, [&](std::uint64_t v) {
                    header_.shape.*setting.field = static_cast<int>(v);
                    if (++shapeField_ == ShapeSettings().size()) {
                        step_ = Unit;
                    }
                });
            return problem.empty() || !setting.UpToPopulation() ? problem
                                                                : problem + ", the population size";
        }
        case Unit:
            if (line != "fitness_unit " + FitnessUnit() + "\n") {
                return "is not 'fitness_unit " + FitnessUnit() + "', this program's unit";
            }
            step_ = ColumnNames;
            return {};
        case ColumnNames:
            if (line != Columns() + "\n") {
                return "is not the line of column names";
            }
            step_ = Rows;
            return {};
        case Rows:
            return Row(line);
        }
        return {};
    }

    std::string Value(std::string_view line, std::string_view key, std::uint64_t max,
                      const std::function<void(std::uint64_t)>& store)
    {
        return Value(line, key, 0, max, store);
    }

    std::string Value(std::string_view line, std::string_view key, std::uint64_t min,
                      std::uint64_t max, const std::function<void(std::uint64_t)>& store)
    {
        const auto value = KeyValue(line, key, min, max);
        if (!value) {
            return "is not '" + std::string(key) + " N' with N from " + std::to_string(min) +
                   " to " + std::to_string(max);
        }
        store(*value);
        return {};
    }

    std::string Row(std::string_view line)
    {
        const std::string expected = "the row of generation " + std::to_string(row_);
        if (row_ > header_.generations) {
            return "is a row after the last generation";
        }
        if (!line.ends_with('\n')) {
            return "is not " + expected;
        }
        line.remove_suffix(1);
        std::array<std::string_view, Peaks.size() + 3> fields;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const std::size_t comma = line.find(',');
            if ((comma == std::string_view::npos) != (f + 1 == fields.size())) {
                return "is not " + expected;
            }
            fields[f] = line.substr(0, comma);
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        }
        const auto generation = ParseDecimal(fields[0], MaxCensusGenerations);
        if (!generation || static_cast<std::int32_t>(*generation) != row_) {
            return "is not " + expected;
        }
        TallyTotals totals;
        for (std::size_t c = 0; c <= Peaks.size(); ++c) {
            const auto count = ParseDecimal(fields[c + 1], MaxSeed + 1);
            if (!count) {
                return "is not " + expected;
            }
            (c == 0 ? totals.atOptimum : totals.peaks[c - 1]) = *count;
        }
        if (!ReadHex(fields.back(), totals.fitnessHigh, totals.fitnessLow)) {
            return "is not " + expected;
        }
        if (!tally_->AddTotals(row_, totals)) {
            return "holds totals that " + std::to_string(header_.runs) + " runs cannot add up to";
        }
        // An elite carries each run's best into the next generation, so that
        // no run's best fitness ever falls: neither do the runs at fitness 1
        // nor the sum.
        if (row_ > 0 && header_.shape.elites > 0) {
            const std::string before = std::to_string(row_ - 1);
            if (totals.atOptimum < previous_.atOptimum) {
                return "holds fewer runs at fitness 1 than generation " + before +
                       ", which a search with elites cannot";
            }
            if (std::tie(totals.fitnessHigh, totals.fitnessLow) <
                std::tie(previous_.fitnessHigh, previous_.fitnessLow)) {
                return "holds a smaller sum of the best fitness than generation " + before +
                       ", which a search with elites cannot";
            }
        }
        previous_ = totals;
        ++row_;
        return {};
    }

    Step step_ = FirstSeed;
    std::size_t shapeField_ = 0;
    std::int32_t row_ = 0;
    TallyTotals previous_; // those of the row before
    TallyHeader header_;
    std::optional<CensusTally> tally_;
    std::string problem_;
};

TallyProblem Damaged(std::string why)
{
    return {0, "is damaged: " + std::move(why)};
}

} // namespace

std::string TallySettingName(const ShapeSetting& setting)
{
    std::string name(setting.option.substr(2));
    std::ranges::replace(name, '-', '_');
    return name;
}

void WriteTally(const TallyHeader& header, const CensusTally& tally,
                const std::function<void(std::string_view piece)>& out)
{
    std::uint32_t crc = 0;
    std::string text;
    const auto put = [&] {
        crc = Crc32(crc, text);
        out(text);
        text.clear();
    };
    text += std::string(Magic) + std::to_string(TallyFormatVersion) + "\n";
    text += "first_seed " + std::to_string(header.firstSeed) + "\n";
    text += "runs " + std::to_string(header.runs) + "\n";
    text += "generations " + std::to_string(header.generations) + "\n";
    for (const ShapeSetting& setting : ShapeSettings()) {
        text +=
            TallySettingName(setting) + " " + std::to_string(header.shape.*setting.field) + "\n";
    }
    text += "fitness_unit " + FitnessUnit() + "\n";
    text += Columns() + "\n";
    tally.ForEachTotal([&](std::int32_t generation, const TallyTotals& totals) {
        text += std::to_string(generation);
        text += ',';
        text += std::to_string(totals.atOptimum);
        for (const std::uint64_t count : totals.peaks) {
            text += ',';
            text += std::to_string(count);
        }
        text += ',';
        AppendHex(totals.fitnessHigh, totals.fitnessLow, text);
        text += '\n';
        if (text.size() >= std::size_t{1} << 16) {
            put();
        }
    });
    put();
    char checksum[9];
    const auto end = std::to_chars(checksum, checksum + 8, crc, 16).ptr;
    text = std::string(ChecksumKey) +
           std::string(8 - static_cast<std::size_t>(end - checksum), '0') +
           std::string(checksum, end) + "\n";
    out(text);
}

std::variant<TallyRead, TallyProblem> ReadTally(int fd)
{
    LineSource source(fd);
    std::string line;

    // The first line says what the file is, before anything else is read.
    switch (source.Read(line)) {
    case LineSource::Next::Failed:
        return TallyProblem{source.Error(), {}};
    case LineSource::Next::End:
        return TallyProblem{0, "is empty, not a census tally"};
    case LineSource::Next::Line:
    case LineSource::Next::Unended:
        break;
    }
    const std::string_view first = line;
    if (!first.ends_with('\n') && (first.starts_with(Magic) || Magic.starts_with(first))) {
        return TallyProblem{0, "is truncated: it ends in its first line"};
    }
    const auto version =
        first.starts_with(Magic) && first.ends_with('\n')
            ? ParseDecimal(first.substr(Magic.size(), first.size() - Magic.size() - 1),
                           std::numeric_limits<std::uint32_t>::max())
            : std::nullopt;
    if (!version) {
        return TallyProblem{0, "is not a census tally"};
    }
    if (*version != TallyFormatVersion) {
        return TallyProblem{0, "is a census tally of format version " + std::to_string(*version) +
                                   ", which this program does not read (it reads version " +
                                   std::to_string(TallyFormatVersion) + ")"};
    }

    // The rest up to the checksum. What is wrong with a line is only told
    // once the checksum holds: a truncated or changed file says so first.
    TallyParser parser;
    for (std::uint64_t number = 2;; ++number) {
        const auto next = source.Read(line);
        if (next == LineSource::Next::Failed) {
            return TallyProblem{source.Error(), {}};
        }
        if (next == LineSource::Next::End || next == LineSource::Next::Unended) {
            return TallyProblem{0, "is truncated: it ends before its checksum"};
        }
        if (line.starts_with(ChecksumKey)) {
            break;
        }
        parser.Take(line, number);
    }
    const std::uint32_t crc = source.CrcBefore();
    std::uint32_t stated = 0;
    const std::string_view digits = std::string_view(line).substr(ChecksumKey.size());
    const bool readable =
        digits.size() == 9 && digits.back() == '\n' &&
        digits.substr(0, 8).find_first_not_of("0123456789abcdef") == std::string_view::npos &&
        std::from_chars(digits.data(), digits.data() + 8, stated, 16).ec == std::errc();
    if (!readable || stated != crc) {
        return Damaged("its checksum does not match its content");
    }
    switch (source.Read(line)) {
    case LineSource::Next::Failed:
        return TallyProblem{source.Error(), {}};
    case LineSource::Next::End:
        break;
    case LineSource::Next::Line:
    case LineSource::Next::Unended:
        return Damaged("it goes on after its checksum");
    }
    if (std::string wrong = parser.Finish(); !wrong.empty()) {
        return Damaged(std::move(wrong));
    }
    return std::move(parser).Result();
}

} // namespace gapeaks
