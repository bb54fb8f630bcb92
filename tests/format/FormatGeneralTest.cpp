#include "FormatGeneral.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

namespace gapeaks {
namespace {

struct FormatCase
{
    double value;
    std::string_view separator;
    std::string_view expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", c.value);
    *os << buf << " with '" << c.separator << "' -> \"" << c.expected << '"';
}

class FormatGeneralTable : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatGeneralTable, ShowsExpectedText)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value, c.separator), c.expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatGeneralTable,
    testing::Values(FormatCase{1.0, ".", "1"}, FormatCase{0.75, ".", "0.75"},
                    FormatCase{2e-5, ".", "2E-5"}, FormatCase{0.0, ".", "0"},
                    FormatCase{-0.0, ".", "0"}, FormatCase{100.0, ".", "100"},
                    FormatCase{120.5, ".", "120.5"}, FormatCase{1.10, ".", "1.1"},
                    // binary noise beyond the fifteenth digit disappears with the zeros
                    FormatCase{0.1 + 0.2, ".", "0.3"}, FormatCase{0.1, ".", "0.1"}));

INSTANTIATE_TEST_SUITE_P(
    SmallBoundary, FormatGeneralTable,
    testing::Values(FormatCase{0.0001, ".", "0.0001"},     // e = -3: still plain
                    FormatCase{0.000123, ".", "0.000123"}, // e = -3
                    FormatCase{0.00001, ".", "1E-5"},      // e = -4: exponent
                    FormatCase{0.0000123, ".", "1.23E-5"}, // e = -4
                    FormatCase{0.001, ".", "0.001"},       // e = -2
                    // the double just below 1E-4 has e = -4 but rounds up to e = -3
                    FormatCase{std::nextafter(0.0001, 0.0), ".", "0.0001"}));

INSTANTIATE_TEST_SUITE_P(
    LargeBoundary, FormatGeneralTable,
    testing::Values(
        // e = 15: all fifteen digits plain, or zero-filled
        FormatCase{123456789012345.0, ".", "123456789012345"},
        FormatCase{100000000000000.0, ".", "100000000000000"},
        FormatCase{12345678901234.5, ".", "12345678901234.5"}, // e = 14 with a fraction
        FormatCase{1e15, ".", "1E15"},                         // e = 16
        FormatCase{1234567890123456.0, ".", "1.23456789012346E15"},
        FormatCase{99999999999999.99, ".", "100000000000000"}, // carries into e = 15
        FormatCase{999999999999999.6, ".", "1E15"}));          // carries into e = 16

INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatGeneralTable,
    testing::Values(FormatCase{0.9999999999999999, ".", "1"}, // carries into a new digit
                    FormatCase{std::nextafter(1e-7, 0.0), ".", "1E-7"},
                    FormatCase{1.23456789012345678, ".", "1.23456789012346"},
                    FormatCase{0.123456789012344999, ".", "0.123456789012345"},
                    FormatCase{1.0000000000000002, ".", "1"},
                    FormatCase{123456789012345678.0, ".", "1.23456789012346E17"}));

INSTANTIATE_TEST_SUITE_P(
    Extremes, FormatGeneralTable,
    testing::Values(FormatCase{std::numeric_limits<double>::max(), ".", "1.79769313486232E308"},
                    FormatCase{std::numeric_limits<double>::min(), ".", "2.2250738585072E-308"},
                    FormatCase{std::numeric_limits<double>::denorm_min(), ".",
                               "4.94065645841247E-324"},
                    FormatCase{1e100, ".", "1E100"}, FormatCase{1e-100, ".", "1E-100"}));

INSTANTIATE_TEST_SUITE_P(
    SeparatorAndSign, FormatGeneralTable,
    // The first separator is the Arabic decimal separator U+066B in UTF-8.
    testing::Values(FormatCase{0.75, "\xD9\xAB",
                               "0\xD9\xAB"
                               "75"},
                    FormatCase{2.5e-5, ", ", "2, 5E-5"}, FormatCase{0.0001, ", ", "0, 0001"},
                    FormatCase{12.5, ",", "12,5"}, FormatCase{100.0, ", ", "100"},
                    FormatCase{-0.75, ".", "-0.75"}, FormatCase{-1e20, ".", "-1E20"},
                    FormatCase{-2.5e-7, ",", "-2,5E-7"}, FormatCase{-1.0, ".", "-1"}));

INSTANTIATE_TEST_SUITE_P(
    NotFinite, FormatGeneralTable,
    testing::Values(FormatCase{std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
                    FormatCase{-std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
                    FormatCase{kInf, ".", "INF"}, FormatCase{-kInf, ".", "-INF"}));

// An independent formulation: printf's %G uses the same 15-digit rounding, drops trailing zeros
// and switches to the exponent form at the same exponents; only the spelling of the exponent
// ("E-05", "E+15") and the separator differ.
std::string Reference(double value, std::string_view separator)
{
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%.15G", value);
    const std::string_view printed(buf, static_cast<std::size_t>(length));
    std::string out;
    std::size_t i = 0;
    for (; i < printed.size() && printed[i] != 'E'; ++i) {
        if (printed[i] == '.') {
            out += separator;
        } else {
            out += printed[i];
        }
    }
    if (i < printed.size()) {
        out += 'E';
        ++i;
        if (printed[i] == '-') {
            out += '-';
        }
        ++i; // past the sign, which printf always writes
        while (i + 1 < printed.size() && printed[i] == '0') {
            ++i;
        }
        out += printed.substr(i);
    }
    return out;
}

class FormatGeneralProperty : public testing::Test
{
protected:
    void ExpectMatchesReference(double value)
    {
        ASSERT_EQ(FormatGeneral(value, "."), Reference(value, "."))
            << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(value);
        ASSERT_EQ(FormatGeneral(value, ", "), Reference(value, ", "))
            << "bits 0x" << std::hex << std::bit_cast<std::uint64_t>(value);
    }

    std::mt19937_64 random_{20240611};
};

TEST_F(FormatGeneralProperty, ReferenceAgreesOnSamples)
{
    EXPECT_EQ(Reference(2e-5, "."), "2E-5");
    EXPECT_EQ(Reference(1e15, "."), "1E15");
    EXPECT_EQ(Reference(1e100, ","), "1E100");
    EXPECT_EQ(Reference(0.75, ", "), "0, 75");
}

TEST_F(FormatGeneralProperty, MatchesPrintfOnRandomBitPatterns)
{
    // Mostly huge and tiny magnitudes, subnormals and both signs.
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(random_());
        if (!std::isfinite(value)) {
            continue;
        }
        ExpectMatchesReference(value);
    }
}

TEST_F(FormatGeneralProperty, MatchesPrintfOnUnitInterval)
{
    // The range fitness values live in.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 100000; ++i) {
        ExpectMatchesReference(unit(random_));
    }
}

TEST_F(FormatGeneralProperty, MatchesPrintfAroundNotationBoundaries)
{
    // Bit patterns rarely land near the switch between notations, so draw mantissas at every
    // decimal magnitude from 1e-25 to 1e25, including short ones that end in zeros.
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> power(-25, 25);
    std::uniform_int_distribution<int> shortDigits(1, 99999);
    for (int i = 0; i < 100000; ++i) {
        const double scale = std::pow(10.0, power(random_));
        ExpectMatchesReference(mantissa(random_) * scale);
        ExpectMatchesReference(-static_cast<double>(shortDigits(random_)) * scale);
    }
}

TEST_F(FormatGeneralProperty, MatchesPrintfOnValuesJustBelowAPowerOfTen)
{
    // Rounding to fifteen digits carries into a new leading digit here.
    for (int p = -30; p <= 30; ++p) {
        double value = std::pow(10.0, p);
        for (int step = 0; step < 40; ++step) {
            value = std::nextafter(value, 0.0);
            ExpectMatchesReference(value);
        }
    }
}

} // namespace
} // namespace gapeaks
