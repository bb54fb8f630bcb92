#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

    // What the help says of an option: the name of its value ("N", "FILE";
    // none for a flag) and what it does, in lines of at most 58 characters
    // separated by "\n".
    struct Help
    {
        std::string_view value;
        std::string_view text;
    };

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // `name` is the whole option, "--seed". The readers and targets must live
    // until Parse returns.
    // The options are listed in the help in the order they are added, with
    // --help and --version last.
    void AddValue(const std::string& name, ValueReader read, Help help = {});
    void AddDecimal(const std::string& name, std::uint64_t max,
                    std::function<void(std::uint64_t)> store, Help help = {});
    void AddPath(const std::string& name, std::optional<std::string>& target,
                 Help help = {}); // never empty
    void AddFlag(const std::string& name, bool& target, Help help = {});
    // One or more paths after the name, up to the next option: `--name A B`,
    // also `--name=A B`. None may be empty.
    void AddPaths(const std::string& name, std::vector<std::string>& target, Help help = {});

    // The synopsis, "usage: <program> [--name VALUE] ...", wrapped, with a
    // second line for --help and --version; each line ends in "\n".
    std::string Synopsis(std::string_view program) const;
    // The same on one line, with --help and --version among the options: the
    // reminder after a bad argument.
    std::string SynopsisLine(std::string_view program) const;
    // One line or more per option, the option in front and what it does
    // beside it, --help and --version included.
    std::string OptionList() const;

    // Reads the arguments after the program name.
    std::variant<Request, std::string> Parse(std::span<const std::string_view> args);

    // The same, for a tool's options: notes a request for the help or the
    // version in `help` and `version`, and gives the problem of a bad line.
    std::optional<std::string> Parse(std::span<const std::string_view> args, bool& help,
                                     bool& version);

    // Whether the option `name` stands, in either form, in arguments that
    // Parse accepted.
    static bool Given(std::span<const std::string_view> args, std::string_view name);

    // The whole help of a program whose options `declare` adds to a line:
    // the synopsis, what the program does, the options and what follows them.
    template <class Options>
    static std::string Usage(std::string_view program, void (*declare)(CommandLine&, Options&),
                             std::string_view about, std::string_view after)
    {
        CommandLine line;
        Options options;
        declare(line, options);
        return line.Synopsis(program) + "\n" + std::string(about) + "\n" + line.OptionList() +
               "\n" + std::string(after);
    }

    // Its one-line reminder after a bad argument.
    template <class Options>
    static std::string UsageHint(std::string_view program, void (*declare)(CommandLine&, Options&))
    {
        CommandLine line;
        Options options;
        declare(line, options);
        return line.SynopsisLine(program);
    }

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
};

} // namespace gapeaks
