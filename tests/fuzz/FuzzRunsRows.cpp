// The rows of a runs file, fed any lines: each, in either form of the file,
// is read exactly when gapeaks-census --runs can write it, and then written
// out again to the same bytes. The whole file is FuzzRunsFile.cpp's; this target reaches the rows
// many times faster.
#include "FuzzSupport.h"
#include "RunsRowRules.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gapeaks;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (;;) {
        const std::size_t newline = input.find('\n');
        for (const RunsForm form : {RunsForm::Covered, RunsForm::Early}) {
            CheckedRow(input.substr(0, newline), form);
        }
        if (newline == std::string_view::npos) {
            return 0;
        }
        input.remove_prefix(newline + 1);
    }
}
