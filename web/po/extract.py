#!/usr/bin/env python3
"""Collects the pages' English texts into the catalogues' template,
gapeaks-web.pot: the fixed texts of web/*.html marked data-i18n (their text,
or with data-i18n="html" their markup) and data-i18n-attr, and the texts of
web/js/*.mjs written t('...') or tn('...', '...', n), each a literal or
literals joined with +.

  web/po/extract.py          # writes web/po/gapeaks-web.pot
  web/po/extract.py --check  # fails when the template is not up to date
"""

import html
import re
import sys
from html.parser import HTMLParser
from pathlib import Path

from catalogue import quote

WEB = Path(__file__).resolve().parent.parent
TEMPLATE = WEB / "po" / "gapeaks-web.pot"

HEADER = '''# The texts of the gapeaks web pages, collected by web/po/extract.py.
msgid ""
msgstr ""
"Project-Id-Version: gapeaks-web\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"
'''


def collapse(text):
    return re.sub(r"\s+", " ", text).strip()


class Marked(HTMLParser):
    """The marked texts of one page, with the line of each."""

    def __init__(self, source):
        super().__init__(convert_charrefs=True)
        self.source = source
        self.lines = source.splitlines(keepends=True)
        self.open = []  # [tag, mode, start offset, text parts]
        self.found = []  # (line, text)

    def at(self):
        line, column = self.getpos()
        return sum(len(l) for l in self.lines[:line - 1]) + column

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in (attributes.get("data-i18n-attr") or "").split():
            if attributes.get(name):
                self.found.append((self.getpos()[0], collapse(attributes[name])))
        if tag in ("br", "img", "input", "meta", "link", "wbr"):
            return
        mode = None
        if "data-i18n" in attributes:
            mode = "html" if attributes["data-i18n"] == "html" else "text"
        start = self.at() + len(self.get_starttag_text())
        self.open.append([tag, mode, start, []])

    def handle_endtag(self, tag):
        for i in range(len(self.open) - 1, -1, -1):
            if self.open[i][0] == tag:
                _, mode, start, parts = self.open.pop(i)
                if mode == "html":
                    self.found.append((self.getpos()[0],
                                       collapse(self.source[start:self.at()])))
                elif mode is not None:
                    self.found.append((self.getpos()[0], collapse("".join(parts))))
                for outer in self.open:
                    outer[3].extend(parts)
                return

    def handle_data(self, data):
        if self.open:
            self.open[-1][3].append(data)


LITERAL = r"'(?:[^'\\\n]|\\.)*'"
JOINED = rf"{LITERAL}(?:\s*\+\s*{LITERAL})*"
SINGLE = re.compile(rf"(?<![\w.])t\(\s*({JOINED})")
PLURAL = re.compile(rf"(?<![\w.])tn\(\s*({JOINED})\s*,\s*({JOINED})")


def literal(joined):
    text = ""
    for part in re.findall(LITERAL, joined):
        text += re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                       part[1:-1])
    return text


def messages():
    """[(msgid, plural or None, [references])] in the order first seen."""
    found = {}

    def add(msgid, plural, reference):
        entry = found.setdefault(msgid, [plural, []])
        if plural and not entry[0]:
            entry[0] = plural
        if reference not in entry[1]:
            entry[1].append(reference)

    for page in sorted(WEB.glob("*.html")):
        parser = Marked(page.read_text(encoding="utf-8"))
        parser.feed(parser.source)
        for line, text in parser.found:
            add(html.unescape(text) if "<" not in text else text, None, page.name)
    for script in sorted((WEB / "js").glob("*.mjs")):
        source = script.read_text(encoding="utf-8")
        for match in PLURAL.finditer(source):
            add(literal(match.group(1)), literal(match.group(2)),
                f"js/{script.name}")
        for match in SINGLE.finditer(source):
            add(literal(match.group(1)), None, f"js/{script.name}")
    return [(msgid, plural, references) for msgid, (plural, references) in found.items() if msgid]


def template():
    out = [HEADER]
    for msgid, plural, references in messages():
        out.append("")
        out.append("#: " + " ".join(references))
        out.append(f"msgid {quote(msgid)}")
        if plural:
            out.append(f"msgid_plural {quote(plural)}")
            out.append('msgstr[0] ""')
            out.append('msgstr[1] ""')
        else:
            out.append('msgstr ""')
    return "\n".join(out) + "\n"


def main():
    text = template()
    if sys.argv[1:] == ["--check"]:
        if not TEMPLATE.exists() or TEMPLATE.read_text(encoding="utf-8") != text:
            sys.exit(f"{TEMPLATE}: not the pages' texts; run web/po/extract.py")
        return
    if sys.argv[1:]:
        sys.exit(f"usage: {sys.argv[0]} [--check]")
    TEMPLATE.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
