"""What the tests of the Python module share: the built tools, run as
processes, and the tools' way of writing numbers, so that the module's
arrays can be written as the tools' CSV and compared byte for byte."""

import math
import os
import subprocess

import numpy

TRACE = os.environ["GAPEAKS_TRACE"]
CENSUS = os.environ["GAPEAKS_CENSUS"]


def tool(program, *args):
    """The standard output of a tool that must succeed."""
    done = subprocess.run([program, *map(str, args)], capture_output=True, check=False)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout.decode()


def tool_refusal(program, *args):
    """The first line a tool says on standard error when it refuses its
    arguments, without the program's name."""
    done = subprocess.run([program, *map(str, args)], capture_output=True, check=False)
    assert done.returncode == 2, done.stderr.decode()
    line = done.stderr.decode().splitlines()[0]
    return line.split(": ", 1)[1]


def options(settings):
    """Keyword settings as the tools' options: population_size=100 is
    --population-size 100."""
    args = []
    for key, value in settings.items():
        args += ["--" + key.replace("_", "-"), str(value)]
    return args


def tool_text(value):
    """A number as the tools write it. Python's repr gives the same shortest
    digits as the tools; the tools then write plain notation unless the
    scientific one is strictly shorter, with a signed exponent of at least
    two digits (1e-05), and a whole number without a fraction (1, not 1.0).
    NaN, where a census has no runs, is the empty field."""
    if isinstance(value, (int, numpy.integer)):
        return str(int(value))
    value = float(value)
    if math.isnan(value):
        return ""
    sign = "-" if math.copysign(1.0, value) < 0 else ""
    value = abs(value)
    if value == 0:
        return sign + "0"
    mantissa, _, exponent_text = repr(value).partition("e")
    whole, _, fraction = mantissa.partition(".")
    digits = whole + fraction
    point = len(whole) + (int(exponent_text) if exponent_text else 0)
    stripped = digits.lstrip("0")
    point -= len(digits) - len(stripped)
    significand = stripped.rstrip("0")
    count = len(significand)
    exponent = point - count  # value = significand * 10^exponent
    scientific_exponent = point - 1
    magnitude = abs(scientific_exponent)
    scientific_length = count + (1 if count > 1 else 0) + 2 + (2 if magnitude < 100 else 3)
    if exponent >= 0:
        plain_length = count + exponent
    elif point > 0:
        plain_length = count + 1
    else:
        plain_length = 2 - exponent
    if scientific_length < plain_length:
        lead = significand[0] + ("." + significand[1:] if count > 1 else "")
        return f"{sign}{lead}e{'-' if scientific_exponent < 0 else '+'}{magnitude:02d}"
    if exponent >= 0:
        return sign + str(int(value))
    if point > 0:
        return sign + significand[:point] + "." + significand[point:]
    return sign + "0." + "0" * -point + significand


def csv_text(columns, settings_after=None):
    """A dict of columns as the tools' CSV: its keys the header, a row per
    index; a two-dimensional column (the trace's population) is one field of
    values separated by spaces. The columns after `settings_after` are
    settings, where NaN is a setting with no value, which the tools write as
    "none"."""
    names = list(columns)
    unset = set(names[names.index(settings_after) + 1:]) if settings_after else set()
    lengths = {len(columns[name]) for name in names}
    assert len(lengths) == 1, f"columns of different lengths: {lengths}"
    lines = [",".join(names)]
    for row in range(lengths.pop()):
        fields = []
        for name in names:
            cell = columns[name][row]
            if isinstance(cell, numpy.ndarray):
                fields.append(" ".join(tool_text(v) for v in cell))
            elif isinstance(cell, str):
                fields.append(cell)
            elif name in unset and math.isnan(float(cell)):
                fields.append("none")
            else:
                fields.append(tool_text(cell))
        lines.append(",".join(fields))
    return "\n".join(lines) + "\n"
