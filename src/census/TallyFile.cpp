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
#include <span>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

constexpr std::string_view Magic = "gapeaks-census tally ";
// The first version, which this one reads.
constexpr std::uint64_t FirstVersion = 1;
// No other line that WriteTally produces starts with this key, which lets ReadTally find the end
// of the content by prefix alone.
constexpr std::string_view ChecksumKey = "crc32 ";

// zlib takes its lengths as unsigned int: longer pieces go in several calls.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes)
{
    // The CRC-32 of a prefix is the starting value for the bytes after it, so splitting the input
    // anywhere gives the same result. Empty input returns `crc` unchanged, and a new sequence
    // starts from 0.
    while (!bytes.empty()) {
        const std::size_t piece =
            std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = static_cast<std::uint32_t>(
            ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(piece)));
        bytes.remove_prefix(piece);
    }
    return crc;
}

// The unit as text, such as "2^-91". Written and compared as a whole, it keeps sums counted in
// another unit from being read as if they were in this one.
std::string FitnessUnit()
{
    return "2^-" + std::to_string(ScoreUnits::Get().Exponent());
}

// Appends the 128-bit number high * 2^64 + low without leading zeros, and zero as "0x0". At most 2
// + 32 characters are needed, which fit in `digits`.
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
        // Without the padding the low half would lose its place value: high = 1 and low = 0xab
        // must give "0x1", fourteen zeros and "ab", not "0x1ab".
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
    // Checking every digit first means the from_chars calls below cannot stop early or overflow,
    // since each gets at most 16 hexadecimal digits. That is why their results are not looked at.
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // The last 16 digits are the low half and whatever precedes them is the high half: 18 digits
    // split at 2, while 16 or fewer leave `high` at 0.
    const std::size_t split = text.size() > 16 ? text.size() - 16 : 0;
    high = 0;
    low = 0;
    if (split > 0) {
        std::from_chars(text.data(), text.data() + split, high, 16);
    }
    std::from_chars(text.data() + split, text.data() + text.size(), low, 16);
    return true;
}

// A column's total as a row holds it: a count in decimal, a sum in
// hexadecimal.
void AppendTotal(ColumnWriting writing, const UInt128& total, std::string& out)
{
    if (writing == ColumnWriting::Count) {
        out += std::to_string(static_cast<std::uint64_t>(total));
    } else {
        AppendHex(total.High(), total.Low(), out);
    }
}

bool ReadTotal(ColumnWriting writing, std::string_view text, UInt128& total)
{
    if (writing == ColumnWriting::Count) {
        const auto count = ParseDecimal(text, MaxSeed + 1);
        total = count.value_or(0);
        return count.has_value();
    }
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    const bool read = ReadHex(text, high, low);
    total = UInt128{high} << 64 | low;
    return read;
}

// The lines of a file descriptor, each with its "\n", read in large blocks.
// The CRC-32 of every byte handed out so far is kept along the way; a line
// longer than any a tally holds is handed out cut short, still counted whole.
class LineSource
{
public:
    // Counts the "\n" too. It bounds the memory a line can take, even when the input has no line
    // breaks at all.
    static constexpr std::size_t MaxLine = 4096;

    explicit LineSource(int fd) : fd_(fd) {}

    // A file whose last byte is "\n" gives Line for its last line and End on the next call.
    // Unended therefore means that the text stops in the middle of a line.
    enum class Next {
        Line,    // `line` holds it, ended by "\n"
        Unended, // the last line, with no "\n" after it
        End,
        Failed, // a read failed: Error()
    };

    Next Read(std::string& line)
    {
        line.clear();
        // Saved before any byte of the new line is counted, so that after the checksum line has
        // been read, the CRC-32 of everything before it is still available.
        crcBefore_ = crc_;
        bool cut = false;
        for (;;) {
            // A line may span several blocks, so the loop refills and goes on appending until it
            // meets a "\n". Fill() returns false both at the end of the input and on a failed
            // read; only error_ tells them apart.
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
            // The room left in the line, down to 0: of a 5000-byte line in one block 4096 bytes
            // are kept, and further blocks of that line add nothing. The CRC-32 above has already
            // taken in all of them.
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
        // A read interrupted by a signal is tried again rather than reported. A short read is
        // fine, as `filled_` records how much of the buffer is valid.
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

// Everything a tally knows of the search's settings, through the settings'
// table: its keys, each value's text, how a value is read and the rules
// between the settings.
std::string SettingKey(const ShapeSetting& setting)
{
    std::string key(setting.key);
    std::replace(key.begin(), key.end(), '-', '_');
    return key;
}

std::string SettingValue(const ShapeSetting& setting, const SearchShape& shape)
{
    return SettingValueText(setting, setting.Get(shape));
}

// Reads the value of one setting into the shape, whose settings before it in
// the table are read: "" when good, else what is wrong with the line.
std::string ReadSetting(const ShapeSetting& setting, std::string_view value, SearchShape& shape)
{
    if (setting.kind == SettingKind::Integer || setting.UpToPopulation()) {
        const auto min = static_cast<std::uint64_t>(setting.min);
        const auto max = static_cast<std::uint64_t>(setting.MaxIn(shape.populationSize));
        const auto number = ParseDecimal(value, min, max);
        if (!number) {
            return "is not '" + SettingKey(setting) + " N' with N from " + std::to_string(min) +
                   " to " + std::to_string(max) +
                   (setting.UpToPopulation() ? ", the population size" : "");
        }
        setting.Set(shape, static_cast<int>(*number));
        return {};
    }
    const auto packed = ParseSettingValue(setting, value);
    if (const auto* problem = std::get_if<std::string>(&packed)) {
        return "is not '" + SettingKey(setting) + " " + std::string(setting.value) +
               "': " + *problem;
    }
    setting.Set(shape, std::get<int>(packed));
    return {};
}

// Once every setting is read, those left out at their defaults: "" when the
// settings make a search, else why not.
std::string SettingsProblem(const SearchShape& shape, const std::vector<bool>& given)
{
    const auto settings = ShapeSettings();
    return ShapeProblem(shape, {[](const ShapeSetting& setting) { return SettingKey(setting); },
                                [&](const ShapeSetting& setting) {
                                    const auto at =
                                        static_cast<std::size_t>(&setting - settings.data());
                                    return given[at] ? std::string() : std::string("the default");
                                }});
}

// Reads the lines after the first, one by one, into a header and a tally;
// the first thing wrong is kept, and nothing is read after it.
class TallyParser
{
public:
    explicit TallyParser(std::uint64_t version)
        : step_(version == FirstVersion ? FirstSeed : Seeds), firstVersion_(step_ == FirstSeed),
          given_(ShapeSettings().size(), false)
    {
    }

    // `line` (with its "\n") is line `number` of the file.
    void Take(std::string_view line, std::uint64_t number)
    {
        // Later lines are ignored once a problem is known, because the step and the row no longer
        // match them. ReadTally still reads them, since the checksum covers them.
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
        // `row_` is the next generation expected, so a tally of generations 0 to 100 is whole when
        // it stands at 101. Stopping in the header is caught by the step.
        if (problem_.empty() && (step_ != Rows || row_ != header_.generations + 1)) {
            problem_ = "it ends before its last generation";
        }
        return problem_;
    }

    // Valid only after Finish() has returned "": that implies the generations line was accepted
    // and `tally_` holds a value. The tally is moved out, so the parser is spent afterwards.
    TallyRead Result() && { return {header_, std::move(*tally_)}; }

private:
    enum Step { FirstSeed, Seeds, Runs, StoppedBefore, Generations, Settings, ColumnNames, Rows };

    std::string Parse(std::string_view line)
    {
        switch (step_) {
        case FirstSeed:
            // The first version named the seeds run, and no stop: those run
            // are those asked for, or the one before which a census stopped
            // that ran none.
            return Value(line, "first_seed", MaxSeed, [&](std::uint64_t v) {
                header_.seeds = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v)};
                step_ = Runs;
            });
        case Seeds: {
            if (!line.starts_with("seeds ") || !line.ends_with('\n')) {
                return "is not 'seeds FIRST:LAST'";
            }
            auto range = ReadSeedRange(line.substr(6, line.size() - 7));
            if (const auto* problem = std::get_if<std::string>(&range)) {
                return "is not 'seeds FIRST:LAST': " + *problem;
            }
            header_.seeds = std::get<SeedRange>(range);
            step_ = Runs;
            return {};
        }
        case Runs: {
            const bool first = firstVersion_;
            const std::uint64_t asked =
                first ? MaxSeed + 1 - header_.seeds.first
                      : std::uint64_t{header_.seeds.last} - header_.seeds.first + 1;
            return Value(line, "runs", asked, [&](std::uint64_t v) {
                header_.runs = v;
                if (first && v > 0) {
                    header_.seeds.last = static_cast<std::uint32_t>(header_.seeds.first + v - 1);
                }
                step_ = header_.Stopped() && !first ? StoppedBefore : Generations;
            });
        }
        case StoppedBefore: {
            const std::string expected =
                "stopped_before " + std::to_string(header_.StoppedBefore()) + "\n";
            if (line != expected) {
                return "is not '" + expected.substr(0, expected.size() - 1) +
                       "', the seed after those run";
            }
            step_ = Generations;
            return {};
        }
        case Generations:
            return Value(line, "generations", MaxCensusGenerations, [&](std::uint64_t v) {
                header_.generations = static_cast<std::int32_t>(v);
                step_ = Settings;
            });
        case Settings:
            return Setting(line);
        case ColumnNames:
            return ColumnLine(line);
        case Rows:
            return Row(line);
        }
        return {};
    }

    // A setting, in the order of the table, each at most once; the unit
    // ends them.
    std::string Setting(std::string_view line)
    {
        const std::string_view key = line.substr(0, line.find(' '));
        if (key == "fitness_unit") {
            if (const std::string problem = SettingsProblem(header_.shape, given_);
                !problem.empty()) {
                return "ends settings that make no search: " + problem;
            }
            if (line != "fitness_unit " + FitnessUnit() + "\n") {
                return "is not 'fitness_unit " + FitnessUnit() + "', this program's unit";
            }
            step_ = ColumnNames;
            return {};
        }
        const auto settings = ShapeSettings();
        for (std::size_t s = nextSetting_; s < settings.size(); ++s) {
            if (SettingKey(settings[s]) != key) {
                continue;
            }
            if (!line.ends_with('\n') || line.size() < key.size() + 2) {
                return ReadSetting(settings[s], {}, header_.shape);
            }
            const std::string problem =
                ReadSetting(settings[s], line.substr(key.size() + 1, line.size() - key.size() - 2),
                            header_.shape);
            given_[s] = true;
            nextSetting_ = s + 1;
            return problem;
        }
        return "is not a setting of the search in its place, nor 'fitness_unit " + FitnessUnit() +
               "'";
    }

    std::string ColumnLine(std::string_view line)
    {
        constexpr std::string_view Start = "generation,";
        std::vector<std::string_view> keys;
        if (line.starts_with(Start) && line.ends_with('\n')) {
            for (std::string_view rest = line.substr(Start.size(), line.size() - Start.size() - 1);
                 ;) {
                const std::size_t comma = rest.find(',');
                keys.push_back(rest.substr(0, comma));
                if (comma == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(comma + 1);
            }
        }
        auto columns = CensusColumns::FromTallyKeys(keys, order_, header_.shape.populationSize);
        if (!columns) {
            return "is not a line of the names of a census's columns";
        }
        tally_.emplace(header_.generations, header_.runs, std::move(*columns));
        step_ = Rows;
        return {};
    }

    std::string Value(std::string_view line, std::string_view key, std::uint64_t max,
                      const std::function<void(std::uint64_t)>& store)
    {
        const auto value = KeyValue(line, key, 0, max);
        if (!value) {
            return "is not '" + std::string(key) + " N' with N from 0 to " + std::to_string(max);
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
        const CensusColumns& columns = tally_->Columns();
        std::vector<std::string_view> fields(columns.Size() + 1);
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
        std::vector<UInt128> totals(columns.Size());
        for (std::size_t f = 0; f < columns.Size(); ++f) {
            const std::size_t c = order_[f];
            if (!ReadTotal(columns[c].writing, fields[f + 1], totals[c])) {
                return "is not " + expected;
            }
        }
        if (!tally_->AddTotals(row_, totals)) {
            return "holds totals that " + std::to_string(header_.runs) + " runs cannot add up to";
        }
        // An elite carries each run's best into the next generation, so that
        // no run's best fitness ever falls, nor what only rises with it.
        if (row_ > 0 && header_.shape.elites > 0) {
            for (std::size_t c = 0; c < columns.Size(); ++c) {
                if (!columns[c].lessUnderElites.empty() && totals[c] < previous_[c]) {
                    return "holds " + std::string(columns[c].lessUnderElites) +
                           " than generation " + std::to_string(row_ - 1) +
                           ", which a search with elites cannot";
                }
            }
        }
        previous_ = std::move(totals);
        ++row_;
        return {};
    }

    Step step_;
    bool firstVersion_;
    std::vector<bool> given_; // of each setting, whether its line was read
    std::size_t nextSetting_ = 0;
    std::vector<std::size_t> order_; // of each field of a row, its column
    std::int32_t row_ = 0;
    std::vector<UInt128> previous_; // the totals of the row before
    TallyHeader header_;
    std::optional<CensusTally> tally_;
    std::string problem_;
};

// The error number 0 marks a fault in the content rather than a failed read, so the caller words
// its message from `what`.
TallyProblem Damaged(std::string why)
{
    return {0, "is damaged: " + std::move(why)};
}

} // namespace

std::string TallySettingsText(const SearchShape& shape)
{
    std::string text;
    for (const ShapeSetting& setting : ShapeSettings()) {
        text +=
            (text.empty() ? "" : ", ") + SettingKey(setting) + " " + SettingValue(setting, shape);
    }
    return text;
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
    text += "seeds " + std::to_string(header.seeds.first) + ":" +
            std::to_string(header.seeds.last) + "\n";
    text += "runs " + std::to_string(header.runs) + "\n";
    if (header.Stopped()) {
        text += "stopped_before " + std::to_string(header.StoppedBefore()) + "\n";
    }
    text += "generations " + std::to_string(header.generations) + "\n";
    for (const ShapeSetting& setting : ShapeSettings()) {
        text += SettingKey(setting) + " " + SettingValue(setting, header.shape) + "\n";
    }
    text += "fitness_unit " + FitnessUnit() + "\n";
    const CensusColumns& columns = tally.Columns();
    text += "generation";
    for (const CensusColumn* column : columns) {
        text += "," + column->tallyKey;
    }
    text += "\n";
    tally.ForEachTotal([&](std::int32_t generation, std::span<const UInt128> totals) {
        text += std::to_string(generation);
        for (std::size_t c = 0; c < columns.Size(); ++c) {
            text += ',';
            AppendTotal(columns[c].writing, totals[c], text);
        }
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
    if (*version != TallyFormatVersion && *version != FirstVersion) {
        return TallyProblem{0, "is a census tally of format version " + std::to_string(*version) +
                                   ", which this program does not read (it reads versions " +
                                   std::to_string(FirstVersion) + " to " +
                                   std::to_string(TallyFormatVersion) + ")"};
    }

    // The rest up to the checksum. What is wrong with a line is only told
    // once the checksum holds: a truncated or changed file says so first.
    TallyParser parser(*version);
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
