#!/usr/bin/env python3
"""Checks the pages' catalogues against their template: the template is the
pages' texts (extract.py), and each language's catalogue translates every
message of it, none fuzzy or empty, a plural in as many forms as its
Plural-Forms says, each translation with the placeholders {name} of its
English and the markup of a text marked data-i18n="html". With --plurals, writes as JSON the form that each catalogue's
Plural-Forms gives for n = 0 to 1000, for the browser test to compare with
the pages' own choice.

  web/po/check.py [--plurals]
"""

import gettext
import json
import re
import sys
from pathlib import Path

import catalogue
import extract

PO = Path(__file__).resolve().parent
# The markup of a text marked data-i18n="html", which a translation keeps.
TAG = re.compile(r"<[^>]+>")


def languages():
    return sorted(PO.glob("*.po"))


def plurals():
    out = {}
    for po in languages():
        _, expression = catalogue.plural_forms(catalogue.read(po)[0])
        choose = gettext.c2py(expression)
        out[po.stem] = [choose(n) for n in range(1001)]
    return out


def problems():
    found = []
    if extract.TEMPLATE.read_text(encoding="utf-8") != extract.template():
        found.append(f"{extract.TEMPLATE.name}: not the pages' texts; run web/po/extract.py")
    wanted = [e for e in catalogue.read(extract.TEMPLATE) if e.msgid]
    for po in languages():
        entries = catalogue.read(po)
        header = entries[0] if entries and entries[0].msgid == "" else None
        forms = catalogue.plural_forms(header) if header else None
        if not forms:
            found.append(f"{po.name}: no Plural-Forms in its header")
            continue
        count = forms[0]
        have = {e.msgid: e for e in entries if e.msgid and not e.obsolete}
        for want in wanted:
            entry = have.get(want.msgid)
            where = f"{po.name}: {want.msgid!r}"
            if entry is None:
                found.append(f"{where}: no translation")
                continue
            if "fuzzy" in entry.flags:
                found.append(f"{where}: fuzzy")
            expected = count if want.plural else 1
            if (entry.plural is None) != (want.plural is None) or len(entry.strings) != expected:
                found.append(f"{where}: {len(entry.strings)} forms, not {expected}")
                continue
            english = catalogue.placeholders(want.plural or want.msgid)
            for index, text in enumerate(entry.strings):
                if not text.strip():
                    found.append(f"{where}: form {index} empty")
                elif sorted(TAG.findall(text)) != sorted(TAG.findall(want.msgid)):
                    found.append(f"{where}: form {index} has markup "
                                 f"{sorted(TAG.findall(text))}, not the English's")
                elif catalogue.placeholders(text) != english:
                    found.append(f"{where}: form {index} has placeholders "
                                 f"{catalogue.placeholders(text)}, not {english}")
        for msgid in have.keys() - {w.msgid for w in wanted}:
            found.append(f"{po.name}: {msgid!r} is no text of the pages")
    return found


def main():
    if sys.argv[1:] == ["--plurals"]:
        print(json.dumps(plurals()))
        return
    if sys.argv[1:]:
        sys.exit(f"usage: {sys.argv[0]} [--plurals]")
    found = problems()
    for problem in found:
        print(problem, file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
