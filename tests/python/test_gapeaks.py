"""The Python module against the built tools: every column it gives, once
written as the tools write numbers, is the tools' CSV byte for byte."""

import os
import re
import signal
import subprocess
import sys

import numpy
import pytest

import gapeaks
from conftest import CENSUS, TRACE, csv_text, options, tool, tool_refusal

# Searches that differ in every setting, besides the window's own: the
# census's fast lanes and its slower general code both run.
SEARCHES = [
    {},
    {"population_size": 20, "parents": 7, "elites": 0, "mutations": 5},
    {"population_size": 101, "parents": 101, "elites": 3, "mutations": 0},
]


@pytest.mark.parametrize("settings", SEARCHES)
@pytest.mark.parametrize("seed, generations", [(135, 250), (0, 0), (4294967295, 40)])
def test_trace_is_the_tools_csv(seed, generations, settings):
    expected = tool(TRACE, "--seed", seed, "--generations", generations,
                    "--population", *options(settings))
    got = gapeaks.trace(seed, generations, population=True, **settings)
    n = settings.get("population_size", 50)
    assert got["population"].dtype == numpy.uint8
    assert got["population"].shape == (generations + 1, n)
    assert csv_text(got) == expected
    plain = gapeaks.trace(seed, generations, **settings)
    assert "population" not in plain
    assert csv_text(plain) == tool(TRACE, "--seed", seed, "--generations", generations,
                                   *options(settings))


@pytest.mark.parametrize("settings", SEARCHES)
@pytest.mark.parametrize("seed", [64, 99805])
def test_trace_diversity_is_the_tools_columns(seed, settings):
    expected = tool(TRACE, "--seed", seed, "--generations", 60, "--diversity", "--population",
                    *options(settings))
    got = gapeaks.trace(seed, 60, population=True, diversity=True, **settings)
    assert got["distinct"].dtype == numpy.int32
    assert got["best_copies"].dtype == numpy.int32
    assert got["mean_distance"].dtype == numpy.float64
    assert csv_text(got) == expected
    assert "distinct" not in gapeaks.trace(seed, 60, population=True, **settings)


@pytest.mark.parametrize("settings", SEARCHES)
def test_census_and_runs_are_the_tools_csv(settings, tmp_path):
    runs_file = tmp_path / "runs.csv"
    expected = tool(CENSUS, "--seeds", "1000:3999", "--generations", 60, "--runs", runs_file,
                    *options(settings))
    assert csv_text(gapeaks.census((1000, 3999), 60, **settings)) == expected
    runs = gapeaks.census(seeds=(1000, 3999), generations=60, runs=True, threads=3, **settings)
    assert runs["optimum_generation"].dtype == numpy.int32
    assert (runs["optimum_generation"] == -1).any()
    # The file leaves the generation of a run that never reached fitness 1
    # empty; the array holds -1.
    written = dict(runs, optimum_generation=[
        "" if g == -1 else str(g) for g in runs["optimum_generation"]])
    assert csv_text(written, settings_after="generations") == runs_file.read_text()


def test_census_of_one_thread_is_that_of_every_core():
    one = gapeaks.census((7, 1206), 30, threads=1, mutations=3)
    every = gapeaks.census((7, 1206), 30, mutations=3)
    assert csv_text(one) == csv_text(every)


def test_census_without_generations_keeps_its_one_row():
    got = gapeaks.census((5, 5), 0)
    assert csv_text(got) == tool(CENSUS, "--seeds", "5:5", "--generations", 0)


@pytest.mark.parametrize("targets, listed, settings", [
    ((0.999, 1), "0.999,1", {}),
    ("1,0.5,0.99950", "1,0.5,0.99950", {"elites": 0}),
    ([1, "0.9", 0.25], "1,0.9,0.25", {"population_size": 30}),
])
def test_census_of_targets_is_the_tools_csv(targets, listed, settings):
    expected = tool(CENSUS, "--seeds", "0:2999", "--generations", 150, "--targets", listed,
                    *options(settings))
    assert csv_text(gapeaks.census((0, 2999), 150, targets=targets, **settings)) == expected


@pytest.mark.parametrize("settings", [{}, {"population_size": 30, "elites": 0}])
def test_census_of_diversity_is_the_tools_csv(settings):
    expected = tool(CENSUS, "--seeds", "0:1999", "--generations", 80, "--diversity",
                    *options(settings))
    got = gapeaks.census((0, 1999), 80, diversity=True, **settings)
    assert list(got)[-3:] == ["mean_distinct", "mean_distance", "mean_best_copies"]
    assert got["mean_distinct"].dtype == numpy.float64
    assert csv_text(got) == expected


@pytest.mark.parametrize("targets, listed", [
    ((0.9990, "0.999"), "0.999,0.999"),
    (("0.9990", 0.999), "0.9990,0.999"),
    ((1.5,), "1.5"),
    ((1e-05,), "1e-05"),
    ((".5",), ".5"),
    ("", ""),
    ((-1,), "-1"),
])
def test_targets_are_refused_in_the_tools_words(targets, listed):
    said = tool_refusal(CENSUS, "--seeds", "0:9", "--targets=" + listed)
    with pytest.raises(ValueError) as refused:
        gapeaks.census((0, 9), targets=targets)
    assert str(refused.value) == said.replace("--targets", "targets", 1)


@pytest.mark.parametrize("first, second, generations", [
    ({}, {"mutations": 4}, None),
    ({"population_size": 30, "parents": 10}, {"population_size": 30, "elites": 0}, 25),
])
def test_compare_is_the_tools_comparison(first, second, generations, tmp_path):
    files = []
    for n, settings in enumerate((first, second)):
        path = tmp_path / f"runs{n}.csv"
        tool(CENSUS, "--seeds", "50:1549", "--generations", 40, "--runs", path,
             *options(settings))
        files.append(path)
    extra = [] if generations is None else ["--generations", generations]
    expected = tool(CENSUS, "--compare", *files, *extra)
    a = gapeaks.census((50, 1549), 40, runs=True, **first)
    b = gapeaks.census((50, 1549), 40, runs=True, **second)
    assert csv_text(gapeaks.compare(a, b, generations)) == expected


def test_merge_is_the_tools_merge(tmp_path):
    parts = []
    for n, seeds in enumerate(["2000:2999", "0:1999", "3000:3333"]):
        path = tmp_path / f"part{n}.tally"
        tool(CENSUS, "--seeds", seeds, "--generations", 45, "--elites", 2, "--tally", path)
        parts.append(path)
    expected = tool(CENSUS, "--merge", *parts)
    assert csv_text(gapeaks.merge(parts)) == expected
    assert csv_text(gapeaks.merge(map(str, parts))) == expected
    assert expected == tool(CENSUS, "--seeds", "0:3333", "--generations", 45, "--elites", 2)


def test_merge_refuses_as_the_tool_does(tmp_path):
    a = tmp_path / "a.tally"
    b = tmp_path / "b.tally"
    tool(CENSUS, "--seeds", "0:9", "--generations", 5, "--tally", a)
    tool(CENSUS, "--seeds", "20:29", "--generations", 5, "--tally", b)
    done = subprocess.run([CENSUS, "--merge", a, b], capture_output=True, check=False)
    assert done.returncode == 1
    said = done.stderr.decode().splitlines()[0].split(": ", 1)[1]
    with pytest.raises(ValueError) as refused:
        gapeaks.merge([a, b])
    assert str(refused.value) == said
    damaged = tmp_path / "damaged.tally"
    damaged.write_bytes(a.read_bytes()[:-3])
    with pytest.raises(ValueError, match="damaged.tally' is"):
        gapeaks.merge([damaged])
    with pytest.raises(FileNotFoundError):
        gapeaks.merge([tmp_path / "none.tally"])


@pytest.mark.parametrize("settings", [
    {"population_size": 1},
    {"population_size": 10},
    {"population_size": 10, "parents": 11},
    {"parents": 0},
    {"mutations": 9},
    {"elites": "many"},
    {"population_size": 20.0},
])
def test_settings_are_refused_in_the_tools_words(settings):
    # The tool names each setting by its option, the module by its keyword.
    said = re.sub(r"--([a-z-]+)", lambda option: option[1].replace("-", "_"),
                  tool_refusal(TRACE, "--seed", 1, *options(settings)))
    for function in (lambda: gapeaks.trace(1, **settings),
                     lambda: gapeaks.census((0, 9), **settings)):
        with pytest.raises(ValueError) as refused:
            function()
        assert str(refused.value) == said


@pytest.mark.parametrize("call, error, words", [
    (lambda: gapeaks.trace(-1), ValueError, "seed: '-1' is not a decimal integer from 0 to 4294967295"),
    (lambda: gapeaks.trace(2**32), ValueError, "seed: '4294967296' is not"),
    (lambda: gapeaks.trace(1, -1), ValueError, "generations: '-1' is not"),
    (lambda: gapeaks.census((0, 9), 1000001), ValueError, "generations: '1000001' is not"),
    (lambda: gapeaks.census((9, 0)), ValueError, "seeds: FIRST 9 is greater than LAST 0"),
    (lambda: gapeaks.census((0, 9), threads=0), ValueError, "threads: '0' is not a decimal integer from 1 to"),
    (lambda: gapeaks.census(5), TypeError, "seeds: expects a pair"),
    (lambda: gapeaks.trace(True), TypeError, "seed: expects an int"),
    (lambda: gapeaks.trace(1, selectionn="x"), TypeError, r"trace() got an unexpected keyword argument 'selectionn'"),
    (lambda: gapeaks.compare({"seed": [1]}, {}), ValueError, "the first is not the runs of a census"),
    (lambda: gapeaks.census((0, 9), targets=("0.5,1",)), ValueError, "targets: '0.5,1' is one target, not a list"),
    (lambda: gapeaks.census((0, 9), targets=0.5), TypeError, "targets: expects a sequence of targets or a str"),
    (lambda: gapeaks.census((0, 9), targets=(None,)), TypeError, "targets: expects numbers or strs"),
])
def test_arguments_are_refused(call, error, words):
    with pytest.raises(error, match="^" + words.replace("(", r"\(").replace(")", r"\)")):
        call()


def test_compare_refuses_runs_that_do_not_pair():
    a = gapeaks.census((0, 99), 20, runs=True)
    b = gapeaks.census((0, 98), 20, runs=True)
    c = gapeaks.census((0, 99), 30, runs=True)
    with pytest.raises(ValueError, match="cover different seeds: they part after seed 98$"):
        gapeaks.compare(a, b)
    with pytest.raises(ValueError, match="different generations, 20 and 30"):
        gapeaks.compare(a, c)
    with pytest.raises(ValueError, match="generations: 21 is more than the 20 generations"):
        gapeaks.compare(a, a, 21)


def test_progress_bar_counts_every_seed(capsys):
    got = gapeaks.census((0, 4999), 10, progress=True)
    assert got["runs"][-1] == 5000
    assert "5000/5000" in capsys.readouterr().err.replace("5.00k", "5000")


STOPPED = """
import gapeaks, sys
try:
    result = gapeaks.census((0, 4294967295), 1000, progress=True)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", "result" in globals())
"""


def test_ctrl_c_stops_the_census_with_nothing_made():
    child = subprocess.Popen([sys.executable, "-c", STOPPED], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=os.environ)
    # The bar is drawn once the census runs: the interrupt then reaches it,
    # not the lines before.
    seen = b""
    while b"%|" not in seen:
        byte = child.stderr.read(1)
        assert byte, seen.decode()
        seen += byte
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=120)
    assert out.decode() == "interrupted False\n", err.decode()
    assert child.returncode == 0
