#include "CensusWait.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>

namespace py = pybind11;

namespace gapeaks {

namespace {

// How long the caller waits between its looks at signals and progress:
// short beside the second in which a Ctrl-C must end the census.
constexpr std::chrono::milliseconds Slice(100);

} // namespace

CensusWait::CensusWait(const CensusPlan& plan, const RunsSink& runs, bool progress)
    : plan_(plan), runs_(runs), progress_(progress)
{
}

CensusResult CensusWait::Run()
{
    const std::uint64_t seeds = std::uint64_t{plan_.lastSeed} - plan_.firstSeed + 1;
    // Imported first, so that a missing tqdm refuses the census before it runs.
    py::object tqdm;
    if (progress_) {
        tqdm = py::module_::import("tqdm").attr("tqdm");
    }
    py::object bar;
    std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    std::future<CensusResult> census =
        std::async(std::launch::async, [&] { return RunCensus(plan_, runs_, stop, done); });
    // Whatever ends the wait early, the census thread is stopped and waited
    // for before what it writes into goes away.
    const auto finish = [&] {
        stop = true;
        const py::gil_scoped_release unlocked;
        census.wait();
    };
    try {
        if (progress_) {
            bar = tqdm(py::arg("total") = seeds, py::arg("unit") = "seed",
                       py::arg("unit_scale") = true);
        }
        std::uint64_t shown = 0;
        for (;;) {
            bool ended = false;
            {
                const py::gil_scoped_release unlocked;
                ended = census.wait_for(Slice) == std::future_status::ready;
            }
            if (PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            if (bar) {
                const std::uint64_t now = done.load();
                if (now > shown) {
                    bar.attr("update")(now - shown);
                    shown = now;
                }
            }
            if (ended) {
                break;
            }
        }
        if (bar) {
            bar.attr("close")();
        }
    } catch (...) {
        finish();
        if (bar) {
            // The error that ends the census is kept aside while the bar
            // is closed, so that closing it cannot hide it.
            const py::error_scope kept;
            try {
                bar.attr("close")();
            } catch (const py::error_already_set&) {
            }
        }
        throw;
    }
    return census.get();
}

} // namespace gapeaks
