// WriteShortest formats doubles itself (on Dragonbox's digits), since the
// WebAssembly build's libc++ has no floating-point to_chars. Every number the
// tools write must still come out as libstdc++'s to_chars writes it.

#include "Shortest.h"
#include "Fitness.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace gapeaks;

std::string Reference(double value)
{
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string Ours(double value)
{
    char text[MaxNumberText];
    return {text, WriteShortest(text, value)};
}

struct Family
{
    std::string name;
    std::function<void(const std::function<void(double)>&)> each;
};

void PrintTo(const Family& family, std::ostream* out)
{
    *out << family.name;
}

class ShortestMatchesToChars : public testing::TestWithParam<Family>
{
};

TEST_P(ShortestMatchesToChars, ByteForByte)
{
    std::uint64_t checked = 0;
    std::uint64_t failures = 0;
    GetParam().each([&](double value) {
        ++checked;
        const std::string expected = Reference(value);
        const std::string actual = Ours(value);
        ASSERT_LE(actual.size(), std::size_t{MaxNumberText});
        if (expected != actual && ++failures <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(value)
                          << std::dec << ": to_chars " << expected << ", ours " << actual;
        }
    });
    EXPECT_EQ(failures, 0U) << "of " << checked;
    EXPECT_GT(checked, 0U);
}

// Random bit patterns cover every exponent and sign; NaNs and infinities
// included, as they come.
void RandomBits(const std::function<void(double)>& check)
{
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 4'000'000; ++i) {
        check(std::bit_cast<double>(random()));
    }
}

// Every power of two and its neighbours, the subnormals included: where the
// shortest digits are hardest and plain and scientific notation change places.
void PowersOfTwo(const std::function<void(double)>& check)
{
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        for (const double value :
             {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)}) {
            check(value);
            check(-value);
        }
    }
}

// Short decimals around every power of ten: the lengths at which plain
// notation gives way to scientific, and whole numbers written exactly.
void PowersOfTen(const std::function<void(double)>& check)
{
    std::mt19937_64 random(86'400'000);
    for (int e = -330; e <= 310; ++e) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::uniform_int_distribution<std::uint64_t> mantissa(1, 99'999'999'999'999'999);
            for (int i = 0; i < 200; ++i) {
                std::string text =
                    std::to_string(mantissa(random)).substr(0, static_cast<std::size_t>(digits)) +
                    "e" + std::to_string(e);
                check(std::strtod(text.c_str(), nullptr));
            }
        }
    }
    for (std::uint64_t n = 0; n <= 2'000'000; ++n) {
        check(static_cast<double>(n));
        check(static_cast<double>(n) / 1000);
    }
}

// What the tools write: the 257 scores, the x of every value, and means of
// scores over up to a few million runs.
void ToolNumbers(const std::function<void(double)>& check)
{
    for (int k = 0; k <= 256; ++k) {
        check(Fitness(k / 256.0));
        check(k / 256.0);
    }
    std::mt19937_64 random(1);
    const auto scores = GridFitness();
    for (int i = 0; i < 1'000'000; ++i) {
        const double runs = static_cast<double>(random() % 5'000'000 + 1);
        check(scores[random() % 256] * std::floor(runs * 0.9) / runs);
    }
    check(std::numeric_limits<double>::max());
    check(std::numeric_limits<double>::denorm_min());
    check(std::numeric_limits<double>::quiet_NaN());
    check(-std::numeric_limits<double>::infinity());
    check(-0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Doubles, ShortestMatchesToChars,
    testing::Values(Family{"RandomBits", RandomBits}, Family{"PowersOfTwo", PowersOfTwo},
                    Family{"PowersOfTen", PowersOfTen}, Family{"ToolNumbers", ToolNumbers}),
    [](const testing::TestParamInfo<Family>& param) { return param.param.name; });

TEST(ShortestIntegers, MatchToChars)
{
    for (const std::uint64_t value :
         {std::uint64_t{0}, std::uint64_t{9}, std::uint64_t{86'399'999},
          std::uint64_t{4'294'967'295}, std::numeric_limits<std::uint64_t>::max()}) {
        char text[MaxNumberText];
        EXPECT_EQ(std::string_view(text, WriteShortest(text, value)), std::to_string(value));
    }
}

} // namespace
