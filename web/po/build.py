#!/usr/bin/env python3
"""Turns the pages' catalogues into what the pages load: each web/po/<lang>.po
checked and compiled by msgfmt --check into a .mo, which Python's gettext
reads back, written as <lang>.json into the site's i18n folder:
{"language": ..., "messages": {English: translation, or a plural's forms}}.

  web/po/build.py SITE_I18N_FOLDER WORK_FOLDER
"""

import gettext
import json
import subprocess
import sys
from pathlib import Path

PO = Path(__file__).resolve().parent


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} SITE_I18N_FOLDER WORK_FOLDER")
    site, work = Path(sys.argv[1]), Path(sys.argv[2])
    site.mkdir(parents=True, exist_ok=True)
    work.mkdir(parents=True, exist_ok=True)
    for po in sorted(PO.glob("*.po")):
        mo = work / f"{po.stem}.mo"
        subprocess.run(["msgfmt", "--check", "--output-file", str(mo), str(po)], check=True)
        with open(mo, "rb") as compiled:
            catalogue = gettext.GNUTranslations(compiled)
        messages = {}
        # The compiled catalogue holds each message by its English, a
        # plural's forms by (English, index); the header is "".
        for key, text in sorted(catalogue._catalog.items(), key=lambda item: str(item[0])):
            if isinstance(key, tuple):
                forms = messages.setdefault(key[0], [])
                while len(forms) <= key[1]:
                    forms.append("")
                forms[key[1]] = text
            elif key:
                messages[key] = text
        out = site / f"{po.stem}.json"
        out.write_text(json.dumps({"language": po.stem, "messages": messages},
                                  ensure_ascii=False, sort_keys=True) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
