// The 128-bit integer of the census's exact sums: the word boundaries, the
// wrap-around, both division paths and the conversion from whole doubles;
// where the compiler has a 128-bit integer of its own, every operation
// against it on random operands of every width.
#include "UInt128.h"
#include "ScoreUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

namespace gapeaks {
namespace {

constexpr std::uint64_t Ones = ~std::uint64_t{0};

UInt128 Words(std::uint64_t high, std::uint64_t low)
{
    return UInt128(high) << 64 | low;
}

void ExpectWords(const UInt128& value, std::uint64_t high, std::uint64_t low)
{
    EXPECT_EQ(value.High(), high);
    EXPECT_EQ(value.Low(), low);
}

TEST(UInt128, CarriesAndBorrowsAcrossTheWordsAndWrapsAround)
{
    ExpectWords(UInt128(Ones) + 1, 1, 0);
    ExpectWords(Words(1, 0) - 1, 0, Ones);
    ExpectWords(UInt128(0) - 1, Ones, Ones);
    ExpectWords(Words(Ones, Ones) + 1, 0, 0);
    // A sum of differences, one of them negative, is exact once it is back
    // in range: what the census's running sums rely on.
    UInt128 sum = 5;
    sum -= Words(3, 7);
    sum += Words(3, 9);
    ExpectWords(sum, 0, 7);
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, and the product's wrap past 2^128.
    ExpectWords(UInt128(Ones) * Ones, Ones - 1, 1);
    ExpectWords(Words(1, 1) * Words(1, 1), 2, 1);
    ExpectWords(Words(Ones, Ones) * 2, Ones, Ones - 1);
}

TEST(UInt128, ShiftsAcrossTheWords)
{
    const UInt128 value = Words(0x0123'4567'89ab'cdef, 0xfedc'ba98'7654'3210);
    ExpectWords(value << 0, 0x0123'4567'89ab'cdef, 0xfedc'ba98'7654'3210);
    ExpectWords(value << 4, 0x1234'5678'9abc'deff, 0xedcb'a987'6543'2100);
    ExpectWords(value << 64, 0xfedc'ba98'7654'3210, 0);
    ExpectWords(value << 68, 0xedcb'a987'6543'2100, 0);
    ExpectWords(value >> 4, 0x0012'3456'789a'bcde, 0xffed'cba9'8765'4321);
    ExpectWords(value >> 64, 0, 0x0123'4567'89ab'cdef);
    ExpectWords(value >> 127, 0, 0);
    ExpectWords(UInt128(1) << 127, std::uint64_t{1} << 63, 0);
}

TEST(UInt128, ComparesTheHighWordFirst)
{
    EXPECT_LT(Words(0, Ones), Words(1, 0));
    EXPECT_GT(Words(1, 0), Words(0, Ones));
    EXPECT_LT(Words(1, 1), Words(1, 2));
    EXPECT_EQ(Words(0, 7), 7u);
}

struct DivisionCase
{
    const char* name;
    UInt128 dividend;
    UInt128 divisor;
    UInt128 quotient;
    UInt128 remainder;
};

void PrintTo(const DivisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class Division : public testing::TestWithParam<DivisionCase>
{
};

TEST_P(Division, GivesQuotientAndRemainder)
{
    const DivisionCase& c = GetParam();
    const UInt128 quotient = c.dividend / c.divisor;
    const UInt128 remainder = c.dividend % c.divisor;
    ExpectWords(quotient, c.quotient.High(), c.quotient.Low());
    ExpectWords(remainder, c.remainder.High(), c.remainder.Low());
    // What a division must satisfy, whatever the path it took.
    EXPECT_LT(remainder, c.divisor);
    EXPECT_EQ(quotient * c.divisor + remainder, c.dividend);
}

// 2^128 - 1 = 3 * 5 * 17 * 257 * 641 * 65537 * 274177 * 6700417 * 67280421310721.
INSTANTIATE_TEST_SUITE_P(
    Cases, Division,
    testing::Values(
        // By one 32-bit digit, one 64-bit division per digit.
        DivisionCase{"ByTen", Words(0x36, 0x35c9'adc5'dea0'0000), 10,
                     Words(0x5, 0x6bc7'5e2d'6310'0000), 0}, // 10^21
        DivisionCase{"LargestByThree", Words(Ones, Ones), 3,
                     Words(0x5555'5555'5555'5555, 0x5555'5555'5555'5555), 0},
        DivisionCase{"LargestBy32Bits", Words(Ones, Ones), 0xffff'ffffu,
                     Words(0x1'0000'0001, 0x0000'0001'0000'0001), 0},
        DivisionCase{"LeavesARemainder", Words(0, 100), 7, 14, 2},
        // Wider divisors, one bit at a time.
        DivisionCase{"By2To32", Words(Ones, Ones), std::uint64_t{1} << 32, Words(0xffff'ffff, Ones),
                     0xffff'ffff},
        DivisionCase{"By64BitPrime", Words(Ones, Ones), 67280421310721u,
                     Words(0x4'2f00, 0xffff'ffff'fffb'd0ff), 0},
        DivisionCase{"ByTwoWords", Words(Ones, Ones), Words(1, 1), Words(0, Ones), 0},
        DivisionCase{"AboveHalfTheRange", Words(Ones, Ones), Words(std::uint64_t{1} << 63, 1), 1,
                     Words(0x7fff'ffff'ffff'ffff, Ones - 1)},
        DivisionCase{"DividendBelowDivisor", Words(1, 0), Words(1, 1), 0, Words(1, 0)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(UInt128, HoldsAWholeDoubleExactly)
{
    ExpectWords(UInt128::FromWhole(0.0), 0, 0);
    ExpectWords(UInt128::FromWhole(1.0), 0, 1);
    ExpectWords(UInt128::FromWhole(0x1.fffffffffffffp+63), 0, 0xffff'ffff'ffff'f800);
    ExpectWords(UInt128::FromWhole(0x1p64), 1, 0);
    ExpectWords(UInt128::FromWhole(1e22), 0x21e, 0x19e0'c9ba'b240'0000);
    ExpectWords(UInt128::FromWhole(0x1.fffffffffffffp+127), 0xffff'ffff'ffff'f800, 0);
}

TEST(ScoreUnits, MeanOverMoreThan2To32RunsIsExact)
{
    // A count past 32 bits takes the division one bit at a time.
    const ScoreUnits& units = ScoreUnits::Get();
    const std::uint64_t runs = std::uint64_t{3} << 31;
    EXPECT_EQ(units.Mean(2 * units.Of(128), runs), 2.0 / 3 / 0x1p31);
    EXPECT_EQ(units.Mean(units.Of(128) * (std::uint64_t{1} << 32), std::uint64_t{1} << 32), 1.0);
}

#ifdef __SIZEOF_INT128__
__extension__ using Native = unsigned __int128;

Native ToNative(const UInt128& value)
{
    return static_cast<Native>(value.High()) << 64 | value.Low();
}

TEST(UInt128, AgreesWithTheCompilersOwnOnRandomOperands)
{
    std::mt19937_64 random(20240517);
    // An operand of a random width from 0 to 128 bits, so that both words,
    // single words and small values all occur.
    auto operand = [&random] {
        const int bits = static_cast<int>(random() % 129);
        UInt128 value = Words(random(), random());
        return bits == 0 ? UInt128(0) : value >> (128 - bits);
    };
    for (int i = 0; i < 200'000; ++i) {
        const UInt128 a = operand();
        const UInt128 b = operand();
        const Native na = ToNative(a);
        const Native nb = ToNative(b);
        const int shift = static_cast<int>(random() % 128);
        SCOPED_TRACE(i);
        ASSERT_EQ(ToNative(a + b), na + nb);
        ASSERT_EQ(ToNative(a - b), na - nb);
        ASSERT_EQ(ToNative(a * b), na * nb);
        ASSERT_EQ(ToNative(a << shift), na << shift);
        ASSERT_EQ(ToNative(a >> shift), na >> shift);
        ASSERT_EQ(a < b, na < nb);
        ASSERT_EQ(a == b, na == nb);
        if (b != 0) {
            ASSERT_EQ(ToNative(a / b), na / nb);
            ASSERT_EQ(ToNative(a % b), na % nb);
        }
    }
}
#endif

} // namespace
} // namespace gapeaks
