#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// The strict way both command-line tools read their arguments, so that a typo
// can never silently run something other than what was meant:
// - long options only, as `--name VALUE` or `--name=VALUE`; no positional
//   arguments, no short options, no abbreviations;
// - every option at most once;
// - a value that starts with "--" is taken as a forgotten value, not as data;
// - `--help` and `--version` win wherever they appear, `--help` first: the
//   rest is then neither applied nor checked.
//
// Problems come back as one line naming them, without the program name; values
// the user typed are shown with QuoteArgument.
class CommandLine
{
public:
    // Checks a value and stores it: returns an empty string when it accepts
    // the value, else the problem ("'x' is not ..."), reported after the name.
    using ValueReader = std::function<std::string(std::string_view value)>;

    // What a valid command line asks for.
    enum class Request {
        Run,
        Help,
        Version,
    };

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `name` is the whole option, "--seed". The readers and targets must live
    // until Parse returns.
    void AddValue(const std::string& name, ValueReader read);
    void AddDecimal(const std::string& name, std::uint64_t max,
                    std::function<void(std::uint64_t)> store);
    void AddPath(const std::string& name, std::optional<std::string>& target); // never empty
    void AddFlag(const std::string& name, bool& target);

    // Reads the arguments after the program name.
    std::variant<Request, std::string> Parse(std::span<const std::string_view> args);

    // The same, for a tool's options: notes a request for the help or the
    // version in `help` and `version`, and gives the problem of a bad line.
    std::optional<std::string> Parse(std::span<const std::string_view> args, bool& help,
                                     bool& version);

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

} // namespace gapeaks
