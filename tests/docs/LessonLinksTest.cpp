// The lesson guide sends teachers to pages of the served site with seeds and
// settings in the address: every such address must name a page that the
// site has and be taken by that page's own reader, so that a class never
// meets a refused address in the middle of a lesson; and every link to a
// file of the tree must find it.
#include "PageQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

const std::filesystem::path Source = GAPEAKS_SOURCE_DIR;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every address of a page in the text, in links and in code alike:
// "trace.html?seed=64&generations=100". Scanned by hand: GCC 12 under the
// sanitizers warns inside std::regex.
std::vector<std::string> PageAddresses(const std::string& text)
{
    const auto nameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    };
    const std::string_view stops = " \t\r\n()[]`<>\"'";
    std::vector<std::string> found;
    for (std::size_t at = text.find(".html"); at != std::string::npos;
         at = text.find(".html", at + 1)) {
        std::size_t first = at;
        while (first > 0 && nameChar(text[first - 1])) {
            --first;
        }
        if (first == at) {
            continue;
        }
        std::size_t end = at + 5;
        if (end < text.size() && text[end] == '?') {
            ++end;
            while (end < text.size() && stops.find(text[end]) == std::string_view::npos) {
                ++end;
            }
        }
        found.push_back(text.substr(first, end - first));
    }
    return found;
}

// Whether a link's target leads out of the tree or to a page: another
// site ("https:"), a place in the same file ("#..."), or a page address.
bool LeadsElsewhere(std::string_view target)
{
    std::size_t letters = 0;
    while (letters < target.size() && target[letters] >= 'a' && target[letters] <= 'z') {
        ++letters;
    }
    if ((letters > 0 && letters < target.size() && target[letters] == ':') ||
        target.starts_with('#')) {
        return true;
    }
    for (std::size_t at = target.find(".html"); at != std::string_view::npos;
         at = target.find(".html", at + 1)) {
        if (at + 5 == target.size() || target[at + 5] == '?' || target[at + 5] == '#') {
            return true;
        }
    }
    return false;
}

// The targets of the Markdown links that lead elsewhere in the tree: not to a
// page, not to another site, not within the same file.
std::vector<std::string> FileLinks(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 1)) {
        const std::size_t first = at + 2;
        std::size_t end = first;
        while (end < text.size() && text[end] != ')' &&
               std::isspace(static_cast<unsigned char>(text[end])) == 0) {
            ++end;
        }
        if (end == first || end == text.size() || text[end] != ')') {
            continue;
        }
        const std::string target = text.substr(first, end - first);
        if (!LeadsElsewhere(target)) {
            found.push_back(target);
        }
    }
    return found;
}

// A part of an address decoded as the page's URLSearchParams decodes it:
// '+' is a space, %XX a byte.
std::string Decoded(std::string_view part)
{
    std::string text;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') {
                return c - '0';
            }
            if (c >= 'A' && c <= 'F') {
                return c - 'A' + 10;
            }
            if (c >= 'a' && c <= 'f') {
                return c - 'a' + 10;
            }
            return -1;
        };
        if (part[i] == '+') {
            text += ' ';
        } else if (part[i] == '%' && i + 2 < part.size() && hex(part[i + 1]) >= 0 &&
                   hex(part[i + 2]) >= 0) {
            text += static_cast<char>(hex(part[i + 1]) * 16 + hex(part[i + 2]));
            i += 2;
        } else {
            text += part[i];
        }
    }
    return text;
}

// The parameters of a query ("a=1&b=2"), in order, repeats kept, as the page
// hands them to its reader; empty pieces are none, as URLSearchParams has it.
std::vector<std::pair<std::string, std::string>> QueryPairs(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (piece.empty()) {
            continue;
        }
        const std::size_t equals = piece.find('=');
        pairs.emplace_back(Decoded(piece.substr(0, equals)),
                           equals == std::string_view::npos ? std::string()
                                                            : Decoded(piece.substr(equals + 1)));
    }
    return pairs;
}

// The reader each page of the site reads its address with (web/js: the
// page's readQuery).
const std::map<std::string, PageQuery::Page>& PageReaders()
{
    static const std::map<std::string, PageQuery::Page> readers{
        {"index.html", PageQuery::Page::Window},
        {"trace.html", PageQuery::Page::Trace},
        {"census.html", PageQuery::Page::Census},
        {"generation.html", PageQuery::Page::Generation},
    };
    return readers;
}

std::string ReadPairs(PageQuery::Page page,
                      const std::vector<std::pair<std::string, std::string>>& pairs)
{
    PageQuery query;
    query.Clear();
    for (const auto& [name, value] : pairs) {
        query.Add(name, value);
    }
    return query.Read(page);
}

// What is wrong with an address of the site, "" when nothing: a page that
// web/ lacks, or what the page's reader says of its parameters.
std::string AddressProblem(std::string_view address)
{
    const std::size_t mark = address.find_first_of("?#");
    const std::string page(address.substr(0, mark));
    if (!std::filesystem::is_regular_file(Source / "web" / page)) {
        return page + ": no such page in web/";
    }
    const auto reader = PageReaders().find(page);
    if (reader == PageReaders().end()) {
        return page + ": a page that reads no address";
    }
    std::string_view query;
    if (mark != std::string_view::npos && address[mark] == '?') {
        query = address.substr(mark + 1);
        query = query.substr(0, query.find('#'));
    }
    auto pairs = QueryPairs(query);
    return ReadPairs(reader->second, pairs);
}

class LessonFile : public testing::TestWithParam<std::string>
{
protected:
    std::filesystem::path Path() const { return Source / "docs" / GetParam(); }
};

TEST_P(LessonFile, EveryAddressOpensAPageThatTakesIt)
{
    const std::string text = ReadText(Path());
    ASSERT_FALSE(text.empty()) << Path();
    const std::vector<std::string> addresses = PageAddresses(text);
    EXPECT_GE(addresses.size(), 20u) << "the lessons name the pages they open";
    std::set<std::string> pages;
    for (const std::string& address : addresses) {
        EXPECT_EQ(AddressProblem(address), "") << GetParam() << ": " << address;
        pages.insert(address.substr(0, address.find('?')));
    }
    // Every page of the site has its part in a lesson.
    for (const auto& [page, reader] : PageReaders()) {
        EXPECT_EQ(pages.count(page), 1u) << GetParam() << " opens no " << page;
    }
}

TEST_P(LessonFile, EveryLinkToAFileFindsIt)
{
    const std::string text = ReadText(Path());
    for (const std::string& link : FileLinks(text)) {
        const std::string file = link.substr(0, link.find('#'));
        EXPECT_TRUE(std::filesystem::exists(Path().parent_path() / file))
            << GetParam() << ": " << link;
    }
}

std::string Language(const testing::TestParamInfo<std::string>& file)
{
    return file.param == "lessons.md" ? "English" : "Russian";
}

INSTANTIATE_TEST_SUITE_P(Guide, LessonFile, testing::Values("lessons.md", "lessons.ru.md"),
                         Language);

// The translation sends the class to the very runs the original does.
TEST(LessonTranslation, OpensTheSameAddresses)
{
    const auto addresses = [](const char* name) {
        const std::vector<std::string> found = PageAddresses(ReadText(Source / "docs" / name));
        return std::set<std::string>(found.begin(), found.end());
    };
    const std::set<std::string> english = addresses("lessons.md");
    const std::set<std::string> russian = addresses("lessons.ru.md");
    std::vector<std::string> onlyOne;
    std::set_symmetric_difference(english.begin(), english.end(), russian.begin(), russian.end(),
                                  std::back_inserter(onlyOne));
    EXPECT_EQ(onlyOne, std::vector<std::string>{});
}

struct AddressCase
{
    std::string_view address;
    std::string_view problem;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << '\'' << c.address << '\'';
}

class Addresses : public testing::TestWithParam<AddressCase>
{
};

// The check itself refuses what a page would, in the page's words.
TEST_P(Addresses, AreTakenOrRefusedAsThePageWould)
{
    EXPECT_EQ(AddressProblem(GetParam().address), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Check, Addresses,
    testing::Values(
        AddressCase{"index.html", ""}, AddressCase{"index.html?seed=64", ""},
        AddressCase{"index.html?se%65d=6%34", ""},
        AddressCase{"census.html?seeds=0:99999&compare-mutations=4", ""},
        AddressCase{"generation.html?seed=4&generation=1&elites=0#matings", ""},
        AddressCase{"window.html?seed=1", "window.html: no such page in web/"},
        AddressCase{"trace.html?Seed=1", "unknown parameter 'Seed'"},
        AddressCase{"index.html?seed=-1",
                    "seed: '-1' is not a decimal integer from 0 to 4294967295"},
        AddressCase{"trace.html?seed=1+2",
                    "seed: '1 2' is not a decimal integer from 0 to 4294967295"},
        AddressCase{"index.html?seed=1&seed=2", "seed: given more than once"},
        AddressCase{"index.html?seed=1&generations=5", "unknown parameter 'generations'"},
        AddressCase{"index.html?seed=1&diversity=1", "unknown parameter 'diversity'"},
        AddressCase{"census.html?seeds=0:9&compare-elites=0&targets=1",
                    "targets cannot go with compare-...: a comparison counts fitness 1 only"},
        AddressCase{"index.html?seed=1&parents=60",
                    "parents: 60 is not from 1 to 50, the population size"}));

} // namespace
} // namespace gapeaks
