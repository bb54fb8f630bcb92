#include "CommandLine.h"

#include "ArgumentMessages.h"
#include "Decimal.h"
#include "QuoteArgument.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace gapeaks {

namespace {

constexpr std::string_view HelpOption = "--help";
constexpr std::string_view VersionOption = "--version";

bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::ranges::find(names, name) != names.end();
}

// The first argument that no option took: an unknown option, or a word where
// none is accepted.
std::string StrayArgument(const std::vector<std::string>& extras)
{
    const std::string first = extras.empty() ? std::string() : extras.front();
    if (first.size() > 1 && first.front() == '-') {
        return "unknown option " + QuoteArgument(first);
    }
    return "unexpected argument " + QuoteArgument(first);
}

} // namespace

struct CommandLine::Parser
{
    struct Described
    {
        std::string name;
        std::string value;
        std::string text;
    };

    CLI::App app;
    std::vector<Described> described; // in the order added
    std::vector<std::string> valueOptions;
    std::vector<std::string> listOptions; // those of valueOptions that take several values
    // --help and --version are answered before CLI11 reads anything (see
    // Parse), so CLI11 never sees them; they are listed for the check that
    // flags take no value.
    std::vector<std::string> flags{std::string(HelpOption), std::string(VersionOption)};
};

CommandLine::CommandLine() : parser_(std::make_unique<Parser>())
{
    // CLI11's own help flag would be answered only after every value has been
    // checked; help is answered before any reading instead.
    parser_->app.set_help_flag();
}

CommandLine::~CommandLine() = default;

void CommandLine::AddValue(const std::string& name, ValueReader read, Help help)
{
    parser_->described.push_back({name, std::string(help.value), std::string(help.text)});
    parser_->valueOptions.push_back(name);
    // Every occurrence is kept (TakeAll) so that a repeat is reported here in
    // our words, and the reader sees the value as typed: no CLI11 conversion.
    parser_->app
        .add_option(name,
                    [name, read = std::move(read)](const CLI::results_t& values) {
                        if (values.size() > 1) {
                            throw CLI::ValidationError(name, std::string(GivenMoreThanOnce));
                        }
                        // CLI11 takes whatever follows as the value; an option
                        // there means the value was forgotten, which is the
                        // clearer thing to say.
                        const std::string& value = values.front();
                        if (value.starts_with("--")) {
                            throw CLI::ValidationError(name, "missing value");
                        }
                        if (const std::string problem = read(value); !problem.empty()) {
                            throw CLI::ValidationError(name, problem);
                        }
                        return true;
                    })
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CommandLine::AddDecimal(const std::string& name, std::uint64_t max,
                             std::function<void(std::uint64_t)> store, Help help)
{
    AddValue(
        name,
        [max, store = std::move(store)](std::string_view value) {
            const auto number = ParseDecimal(value, max);
            if (!number) {
                return NotDecimalMessage(value, max);
            }
            store(*number);
            return std::string();
        },
        help);
}

void CommandLine::AddPath(const std::string& name, std::optional<std::string>& target, Help help)
{
    AddValue(
        name,
        [&target](std::string_view value) {
            if (value.empty()) {
                return std::string("empty file name");
            }
            target = std::string(value);
            return std::string();
        },
        help);
}

void CommandLine::AddPaths(const std::string& name, std::vector<std::string>& target, Help help)
{
    parser_->described.push_back({name, std::string(help.value), std::string(help.text)});
    parser_->valueOptions.push_back(name);
    parser_->listOptions.push_back(name);
    // CLI11 takes the first value whatever it is, then every argument up to
    // the next one that looks like an option. A repeat is found in Parse,
    // since CLI11 hands over the values of every occurrence as one list.
    parser_->app
        .add_option(name,
                    [name, &target](const CLI::results_t& values) {
                        if (values.front().starts_with("--")) {
                            throw CLI::ValidationError(name, "missing value");
                        }
                        if (std::ranges::find(values, std::string()) != values.end()) {
                            throw CLI::ValidationError(name, "empty file name");
                        }
                        target = values;
                        return true;
                    })
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->allow_extra_args()
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void CommandLine::AddFlag(const std::string& name, bool& target, Help help)
{
    parser_->described.push_back({name, std::string(help.value), std::string(help.text)});
    parser_->flags.push_back(name);
    parser_->app.add_flag_function(name, [name, &target](std::int64_t count) {
        if (count > 1) {
            throw CLI::ValidationError(name, std::string(GivenMoreThanOnce));
        }
        target = true;
    });
}

namespace {

// "--name VALUE", or "--name" for a flag.
std::string Shown(const std::string& name, const std::string& value)
{
    return value.empty() ? name : name + " " + value;
}

constexpr std::size_t LineWidth = 79;

} // namespace

std::string CommandLine::Synopsis(std::string_view program) const
{
    const std::string lead = "usage: " + std::string(program);
    std::string text = lead;
    std::size_t lineStart = 0;
    for (const auto& option : parser_->described) {
        const std::string item = " [" + Shown(option.name, option.value) + "]";
        if (text.size() - lineStart + item.size() > LineWidth) {
            text += "\n" + std::string(lead.size(), ' ');
            lineStart = text.size() - lead.size();
        }
        text += item;
    }
    text += "\n       " + std::string(program) + " " + std::string(HelpOption) + " | " +
            std::string(VersionOption) + "\n";
    return text;
}

std::string CommandLine::SynopsisLine(std::string_view program) const
{
    std::string text = "usage: " + std::string(program);
    for (const auto& option : parser_->described) {
        text += " [" + Shown(option.name, option.value) + "]";
    }
    return text + " [" + std::string(HelpOption) + "] [" + std::string(VersionOption) + "]";
}

std::string CommandLine::OptionList() const
{
    std::vector<Parser::Described> all = parser_->described;
    all.push_back({std::string(HelpOption), "", "print this help and exit"});
    all.push_back({std::string(VersionOption), "", "print the version and exit"});
    std::size_t width = 0;
    for (const auto& option : all) {
        width = std::max(width, Shown(option.name, option.value).size());
    }
    const std::size_t column = 2 + width + 2;
    std::string text;
    for (const auto& option : all) {
        std::string line = "  " + Shown(option.name, option.value);
        std::string_view rest = option.text;
        do {
            const std::size_t end = rest.find('\n');
            line.resize(column, ' ');
            line += rest.substr(0, end);
            text += line + "\n";
            line.clear();
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        } while (!rest.empty());
    }
    return text;
}

std::variant<CommandLine::Request, std::string>
CommandLine::Parse(std::span<const std::string_view> args)
{
    // Help and version win wherever they appear. CLI11 alone would report a
    // bad or missing value ahead of them, and would take "--help" as the value
    // of an option just before it.
    if (std::ranges::find(args, HelpOption) != args.end()) {
        return Request::Help;
    }
    if (std::ranges::find(args, VersionOption) != args.end()) {
        return Request::Version;
    }

    // Two shapes that CLI11 reads more loosely than these tools promise. It
    // sets a flag given "--flag=", "--flag={}" or "--flag=true", so a flag
    // with any "=" is refused here. It reads "--name=" as "--name" with no
    // value, and takes the next argument instead; an empty value stays an
    // empty value here, and the reader says what is wrong with it.
    // CLI11 hands over the values of every occurrence of a list as one, so
    // repeats of a list are counted here.
    std::vector<std::string> prepared;
    prepared.reserve(args.size() + 1);
    std::vector<std::string> listsSeen;
    for (const std::string_view arg : args) {
        const std::size_t equals = arg.find('=');
        if (const std::string name(arg.substr(0, equals));
            arg.starts_with("--") && Contains(parser_->listOptions, name)) {
            if (Contains(listsSeen, name)) {
                return name + ": given more than once";
            }
            listsSeen.push_back(name);
        }
        if (arg.starts_with("--") && equals != std::string_view::npos) {
            const std::string name(arg.substr(0, equals));
            if (Contains(parser_->flags, name)) {
                return name + ": takes no value";
            }
            if (equals + 1 == arg.size() && Contains(parser_->valueOptions, name)) {
                prepared.push_back(name);
                prepared.emplace_back();
                continue;
            }
        }
        prepared.emplace_back(arg);
    }
    std::ranges::reverse(prepared); // CLI11 takes the arguments last first

    auto& app = parser_->app;
    try {
        app.parse(std::move(prepared));
    } catch (const CLI::ValidationError& error) {
        return std::string(error.what()); // ours, from the callbacks above: "<name>: <problem>"
    } catch (const CLI::ArgumentMismatch& error) {
        // With every option reading TakeAll, CLI11 throws this only when the
        // arguments run out before a value, so the option is the last one.
        if (!args.empty() && Contains(parser_->valueOptions, args.back())) {
            return std::string(args.back()) + ": missing value";
        }
        return "cannot read the arguments: " + QuoteArgument(error.what());
    } catch (const CLI::ExtrasError&) {
        return StrayArgument(app.remaining());
    } catch (const CLI::ParseError& error) {
        // Not expected from the options above; CLI11's messages hold the
        // arguments unescaped, so the whole text is quoted.
        return "cannot read the arguments: " + QuoteArgument(error.what());
    }
    // CLI11 lets a lone "--" pass, as the end of the options before
    // positional arguments; with none of those to come it has no place here.
    if (const auto extras = app.remaining(); !extras.empty()) {
        return StrayArgument(extras);
    }
    // It also takes a lone "--" as the end of a list of values, and drops it.
    // Where "--" was a value, a missing one was reported above: any left is
    // such a stray.
    if (std::ranges::find(args, std::string_view("--")) != args.end()) {
        return StrayArgument({"--"});
    }
    return Request::Run;
}

std::optional<std::string> CommandLine::Parse(std::span<const std::string_view> args, bool& help,
                                              bool& version)
{
    const auto read = Parse(args);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        return *problem;
    }
    help = std::get<Request>(read) == Request::Help;
    version = std::get<Request>(read) == Request::Version;
    return std::nullopt;
}

// A value never starts with "--" (it would be a missing value), so none is
// taken for an option.
bool CommandLine::Given(std::span<const std::string_view> args, std::string_view name)
{
    return std::ranges::any_of(args, [name](std::string_view arg) {
        return arg == name || (arg.starts_with(name) && arg.substr(name.size()).starts_with('='));
    });
}

} // namespace gapeaks
