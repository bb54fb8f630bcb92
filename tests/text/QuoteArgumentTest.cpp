/*
 * Pins how QuoteArgument shows an argument in a message: what stays as typed, what is escaped and
 * where a long text is cut. Tables of cases share one test body and cover printable text,
 * controls, invisible characters and malformed UTF-8. Separate tests build longer arguments around
 * QuotedArgumentLimit.
 */
#include "QuoteArgument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gapeaks {
namespace {

struct QuoteCase
{
    // This label describes the case in a failure, because the argument itself may be invisible or
    // malformed.
    std::string what;
    std::string argument;
    std::string shown;
    friend std::ostream& operator<<(std::ostream& out, const QuoteCase& c) { return out << c.what; }
};

class QuoteArgumentTable : public testing::TestWithParam<QuoteCase>
{
};

TEST_P(QuoteArgumentTable, ShowsEveryCharacterUnambiguously)
{
    EXPECT_EQ(QuoteArgument(GetParam().argument), GetParam().shown);
}

// The expected texts are C++ literals, so each doubled backslash is one in the result. The five
// characters a\x0a come out with their backslash doubled, while a real newline gives a single one.
INSTANTIATE_TEST_SUITE_P(
    Printable, QuoteArgumentTable,
    testing::Values(QuoteCase{"empty", "", "''"}, QuoteCase{"plain", "--seed", "'--seed'"},
                    QuoteCase{"blank", "a b", "'a b'"},
                    QuoteCase{"Latin and Cyrillic", "é Эпоха", "'é Эпоха'"},
                    QuoteCase{"CJK and emoji", "漢字 🙂", "'漢字 🙂'"},
                    // Escapes must read back one way: a typed "\x0a" is not a newline.
                    QuoteCase{"backslash", "a\\x0a", "'a\\\\x0a'"},
                    QuoteCase{"quote", "it's", "'it\\'s'"}));

INSTANTIATE_TEST_SUITE_P(Controls, QuoteArgumentTable,
                         testing::Values(QuoteCase{"newline", "1\n2", "'1\\x0a2'"},
                                         QuoteCase{"tab and return", "\t\r", "'\\x09\\x0d'"},
                                         QuoteCase{"escape sequence", "\x1b[2J", "'\\x1b[2J'"},
                                         QuoteCase{"NUL", std::string("a\0b", 3), "'a\\x00b'"},
                                         QuoteCase{"DEL", "\x7f", "'\\x7f'"},
                                         QuoteCase{"C1 NEL", "a\u0085b", "'a\\u0085b'"},
                                         QuoteCase{"C1 CSI", "\u009b2J", "'\\u009b2J'"},
                                         QuoteCase{"first and last C1", "\u0080\u009f",
                                                   "'\\u0080\\u009f'"},
                                         QuoteCase{"just past C1", "\u00a0", "'\u00a0'"}));

INSTANTIATE_TEST_SUITE_P(
    Invisible, QuoteArgumentTable,
    testing::Values(
        QuoteCase{"right-to-left override", "txt.\u202eexe", "'txt.\\u202eexe'"},
        QuoteCase{"embeddings", "\u202a\u202b\u202c\u202d", "'\\u202a\\u202b\\u202c\\u202d'"},
        QuoteCase{"isolates", "\u2066\u2067\u2068\u2069", "'\\u2066\\u2067\\u2068\\u2069'"},
        QuoteCase{"marks", "\u200e\u200f\u061c", "'\\u200e\\u200f\\u061c'"},
        QuoteCase{"zero width", "1\u200b2\u200d3", "'1\\u200b2\\u200d3'"},
        QuoteCase{"byte order mark", "\ufeff5", "'\\ufeff5'"},
        QuoteCase{"line separator", "a\u2028b", "'a\\u2028b'"},
        QuoteCase{"tag letter", "a\U000E0041", "'a\\U000e0041'"},
        // Format characters far from the usual ones, which a list picked by
        // hand would miss.
        QuoteCase{"Arabic number sign", "\u06001", "'\\u06001'"},
        QuoteCase{"hieroglyph joiner", "a\U00013430b", "'a\\U00013430b'"},
        QuoteCase{"musical beam", "\U0001D173", "'\\U0001d173'"}));

// Each byte of a malformed sequence is escaped by itself. Several cases have the right form but a
// forbidden value: c0 af would decode to a slash, ed a0 80 to U+D800 and f4 90 80 80 to U+110000.
// In the last case e2 82 lacks its third byte, and c3 a9 is still read as é.
INSTANTIATE_TEST_SUITE_P(
    NotUtf8, QuoteArgumentTable,
    testing::Values(QuoteCase{"lone byte", "a\xff", "'a\\xff'"},
                    QuoteCase{"lone continuation", "\x80", "'\\x80'"},
                    QuoteCase{"cut sequence", "\xe2\x82", "'\\xe2\\x82'"},
                    QuoteCase{"cut at the end", "ok\xf0\x9f\x99", "'ok\\xf0\\x9f\\x99'"},
                    QuoteCase{"overlong slash", "\xc0\xaf", "'\\xc0\\xaf'"},
                    QuoteCase{"overlong three bytes", "\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"},
                    QuoteCase{"surrogate", "\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
                    QuoteCase{"past U+10FFFF", "\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"},
                    // A bad byte spoils only itself: the character after it shows.
                    QuoteCase{"resynchronises", "\xe2\x82\xc3\xa9", "'\\xe2\\x82é'"}));

// The limit is inclusive: a text of exactly that length gets neither an ellipsis nor a byte count.
TEST(QuoteArgument, KeepsAnArgumentAtTheLimitWhole)
{
    const std::string argument(QuotedArgumentLimit, 'a');
    EXPECT_EQ(QuoteArgument(argument), "'" + argument + "'");
}

TEST(QuoteArgument, CutsALongArgumentAndGivesItsLength)
{
    const std::string head(QuotedArgumentLimit, 'a');
    EXPECT_EQ(QuoteArgument(std::string(100'000, 'a')), "'" + head + "…' (100000 bytes)");
    // One character too many is enough for a cut. The limit is 100, so the argument has 101 bytes,
    // and the ellipsis comes on top of the 100 characters kept.
    EXPECT_EQ(QuoteArgument(head + "b"), "'" + head + "…' (101 bytes)");
}

TEST(QuoteArgument, CountsCharactersNotBytesAndNeverSplitsOne)
{
    std::string argument;
    std::string head;
    // Each letter takes two bytes in UTF-8, so 200 letters make the 400 bytes reported. The 100
    // letters kept are 200 bytes long; a limit counted in bytes would stop after 50.
    for (std::size_t i = 0; i < 2 * QuotedArgumentLimit; ++i) {
        argument += "Э";
        if (i < QuotedArgumentLimit) {
            head += "Э";
        }
    }
    EXPECT_EQ(QuoteArgument(argument), "'" + head + "…' (400 bytes)");
}

TEST(QuoteArgument, CountsEscapesAtTheirShownLength)
{
    // Each control shows as four characters, so a line of them is cut sooner
    // and the message stays short however the argument is made.
    const std::string argument(QuotedArgumentLimit, '\x01');
    std::string head;
    // The 100 control bytes would show as 400 characters, so 100 / 4 = 25 escapes fill the limit.
    // The argument is cut although its own length is just at the limit, and the count still gives
    // its original bytes.
    for (std::size_t i = 0; i < QuotedArgumentLimit / 4; ++i) {
        head += "\\x01";
    }
    EXPECT_EQ(QuoteArgument(argument), "'" + head + "…' (100 bytes)");
}

} // namespace
} // namespace gapeaks
