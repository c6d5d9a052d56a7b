#!/usr/bin/env python3
"""The TS files against the sources: lupdate run over Sources/App on copies of
them must find no text they lack and none they hold in vain, and every
translation is finished, keeps the placeholders of its source and has the
plural forms its language needs.

Usage: check_translations.py LUPDATE SOURCE_DIR TS_DIR
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

# Plural forms per language, as Qt's lrelease counts them.
PLURAL_FORMS = {"de": 2, "fr": 2, "es": 2, "pt_BR": 2, "ja": 1, "ar": 6}
PLACEHOLDER = re.compile(r"%L?(\d+)|%L?n")


def placeholders(text):
    return sorted(set(m.group(0).replace("%L", "%") for m in PLACEHOLDER.finditer(text or "")))


def check_file(ts, problems):
    language = ts.stem.split("_", 1)[1]
    root = ET.parse(ts).getroot()
    if root.get("language") != language:
        problems.append(f"{ts.name}: language attribute {root.get('language')!r}, file says {language!r}")
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            where = f"{ts.name} [{name}] {source!r}"
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                problems.append(f"{where}: not translated")
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")] if message.get("numerus") == "yes" \
                else [translation.text or ""]
            if message.get("numerus") == "yes" and len(forms) != PLURAL_FORMS.get(language, 2):
                problems.append(f"{where}: {len(forms)} plural forms, {language} has {PLURAL_FORMS.get(language)}")
            for form in forms:
                if not form.strip():
                    problems.append(f"{where}: empty translation")
                elif placeholders(form) != placeholders(source) and not (
                        message.get("numerus") == "yes" and placeholders(form) == [p for p in placeholders(source) if p != "%n"]):
                    problems.append(f"{where}: placeholders {placeholders(form)} in {form!r}")


def main():
    lupdate, source_dir, ts_dir = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    originals = sorted(ts_dir.glob("quillora_*.ts"))
    problems = []
    languages = {ts.stem.split("_", 1)[1] for ts in originals}
    for language in PLURAL_FORMS:
        if language not in languages:
            problems.append(f"no TS file for {language}")
    with tempfile.TemporaryDirectory() as tmp:
        copies = []
        for ts in originals:
            copy = Path(tmp) / ts.name
            shutil.copyfile(ts, copy)
            copies.append(copy)
        run = subprocess.run([lupdate, "-locations", "none", "-no-obsolete", str(source_dir), "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"lupdate failed: {run.stderr}")
        for ts, copy in zip(originals, copies):
            if ts.read_bytes() != copy.read_bytes():
                problems.append(f"{ts.name}: not in step with the sources (run scripts/update-translations.sh)")
            check_file(copy, problems)
    for problem in problems:
        print(problem)
    print(f"{len(originals)} TS files, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
