#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks::test_support {

// A limit as a tool's help states it, formatted from Limits.h, and the
// option that must take the largest value and refuse the next: the help and
// the reading cannot drift apart.
struct LimitCase
{
    std::string stated;                   // what the help says
    std::string option;                   // "--name="
    std::string prefix;                   // what goes before the number in the value
    std::uint64_t max;                    // the largest value taken
    std::vector<std::string_view> others; // what else the line needs
    friend std::ostream& operator<<(std::ostream& out, const LimitCase& c)
    {
        return out << c.option << c.prefix << c.max;
    }
};

// The help holds the limit as stated, and Options::Parse takes the largest
// value and refuses one more.
template <class Options>
void ExpectHelpStatesTheLimitRead(const std::string& help, const LimitCase& c)
{
    EXPECT_NE(help.find(c.stated), std::string::npos) << c.stated;
    for (const std::uint64_t value : {c.max, c.max + 1}) {
        const std::string given = c.option + c.prefix + std::to_string(value);
        std::vector<std::string_view> args = c.others;
        args.push_back(given);
        const auto result = Options::Parse(args);
        EXPECT_EQ(std::holds_alternative<Options>(result), value == c.max) << given;
    }
}

} // namespace gapeaks::test_support
