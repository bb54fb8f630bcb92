"""The pages' message catalogues in gettext's .po format, as the scripts of
this folder read and write them: entries of msgid (the page's English),
msgid_plural and msgstr or msgstr[i], with their flags and references."""

import re
from dataclasses import dataclass, field

PLACEHOLDER = re.compile(r"\{([a-zA-Z0-9_]+)\}")


@dataclass
class Entry:
    msgid: str
    plural: str | None = None
    strings: list = field(default_factory=list)  # msgstr, or msgstr[0], msgstr[1], ...
    flags: set = field(default_factory=set)
    references: list = field(default_factory=list)
    obsolete: bool = False


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def unquote(literal):
    body = literal.strip()
    if len(body) < 2 or body[0] != '"' or body[-1] != '"':
        raise ValueError(f"not a quoted string: {literal}")
    escapes = {'"': '"', "\\": "\\", "n": "\n", "t": "\t"}
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(0)), body[1:-1])


def quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def read(path):
    """The entries of a .po or .pot file, the header (msgid "") first."""
    entries = []
    entry = None
    target = None  # (kind, index) of the string being continued
    flags, references = set(), []

    def close():
        nonlocal entry
        if entry is not None:
            entries.append(entry)
        entry = None

    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            line = raw.rstrip("\n")
            obsolete = line.startswith("#~")
            if obsolete:
                line = line[2:].lstrip()
            if not line.strip():
                continue
            try:
                if line.startswith("#,"):
                    close()
                    flags |= {f.strip() for f in line[2:].split(",") if f.strip()}
                elif line.startswith("#:"):
                    close()
                    references += line[2:].split()
                elif line.startswith("#"):
                    close()
                elif line.startswith("msgid_plural "):
                    entry.plural = unquote(line[len("msgid_plural "):])
                    target = ("plural", None)
                elif line.startswith("msgid "):
                    close()
                    entry = Entry(unquote(line[6:]), flags=flags, references=references,
                                  obsolete=obsolete)
                    flags, references = set(), []
                    target = ("msgid", None)
                elif line.startswith("msgstr["):
                    index = int(line[7:line.index("]")])
                    while len(entry.strings) <= index:
                        entry.strings.append("")
                    entry.strings[index] = unquote(line[line.index("]") + 1:])
                    target = ("msgstr", index)
                elif line.startswith("msgstr "):
                    entry.strings = [unquote(line[7:])]
                    target = ("msgstr", 0)
                elif line.startswith('"'):
                    text = unquote(line)
                    kind, index = target
                    if kind == "msgid":
                        entry.msgid += text
                    elif kind == "plural":
                        entry.plural += text
                    else:
                        entry.strings[index] += text
                else:
                    raise ValueError(f"cannot read: {line}")
            except (ValueError, AttributeError, TypeError) as error:
                raise SystemExit(f"{path}:{number}: {error}")
    close()
    return entries


def plural_forms(header):
    """The Plural-Forms of a catalogue's header: (nplurals, expression)."""
    match = re.search(r"Plural-Forms:\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*([^;\n]+);?",
                      header.strings[0] if header.strings else "")
    if not match:
        return None
    return int(match.group(1)), match.group(2).strip()
