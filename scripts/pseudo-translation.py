#!/usr/bin/env python3
"""Writes the pseudo-locale (en_XA): every text of a TS file, accented and about
40 % longer, so layouts show where a longer language would clip or overlap.

Usage: pseudo-translation.py SOURCE.ts OUTPUT.ts
The translations of SOURCE.ts are not read, only its source texts.
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

ACCENTED = str.maketrans(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "åƀçđéƒĝĥîĵķļɱñöþǫŕšţûṽŵẋýžÅƁÇĐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÛṼŴẊÝŽ")
# Placeholders (%1, %L2, %n, %Ln) and escapes stay as they are.
KEEP = re.compile(r"(%L?\d+|%L?n|\\n|\n|&\w+;)")
FILLER = ["ţŵö", "ţĥŕéé", "ƒöûŕ", "ƒîṽé", "šîẋ", "šéṽéñ", "éîĝĥţ", "ñîñé", "ţéñ"]


def pseudo(text):
    parts = KEEP.split(text)
    body = "".join(p if KEEP.fullmatch(p) else p.translate(ACCENTED) for p in parts)
    # Two brackets and filler words up to 40 % more, so the text can still wrap.
    wanted = math.ceil(len(text) * 1.4) - len(text) - 2
    extra = []
    i = 0
    while sum(len(w) + 1 for w in extra) < wanted:
        extra.append(FILLER[i % len(FILLER)])
        i += 1
    return "[" + body + (" " + " ".join(extra) if extra else "") + "]"


def main():
    source, output = sys.argv[1], sys.argv[2]
    tree = ET.parse(source)
    root = tree.getroot()
    root.set("language", "en")
    for message in root.iter("message"):
        text = message.findtext("source") or ""
        comment = message.findtext("comment") or ""
        translation = message.find("translation")
        for child in list(translation):
            translation.remove(child)
        translation.attrib.pop("type", None)
        # What Qt reads as a setting stays a setting: the layout direction, date formats.
        keep = text == "QT_LAYOUT_DIRECTION" or comment.startswith("date")
        value = text if keep else pseudo(text)
        if text == "QT_LAYOUT_DIRECTION":
            value = "LTR"
        if message.get("numerus") == "yes":
            translation.text = None
            for _ in range(2):
                ET.SubElement(translation, "numerusform").text = value
        else:
            translation.text = value
    tree.write(output, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main()
