#!/usr/bin/env python3
"""Writes the note-value symbols (Icons/*.svg) that the note-value sliders draw: a head, a stem
and flags by length, with a dot for dotted values and a small "3" for triplets. Run it from this
folder after changing the drawing; the output is kept in the repository."""

LENGTHS = [
    # file stem, head filled, stem, flags, bars on each side of the head
    ("doubleBreve", False, False, 0, 2),
    ("breve", False, False, 0, 1),
    ("whole", False, False, 0, 0),
    ("half", False, True, 0, 0),
    ("quarter", True, True, 0, 0),
    ("_8th", True, True, 1, 0),
    ("_16th", True, True, 2, 0),
    ("_32nd", True, True, 3, 0),
    ("_64th", True, True, 4, 0),
]


def symbol(filled, stem, flags, bars, dotted, triplet):
    parts = []
    head_fill = "#000000" if filled else "none"
    parts.append('<ellipse cx="10" cy="25" rx="5" ry="3.6" transform="rotate(-20 10 25)" '
                 f'fill="{head_fill}" stroke="#000000" stroke-width="1.6"/>')
    for b in range(bars):
        offset = 7.5 + 2.5 * b
        for x in (10 - offset, 10 + offset):
            parts.append(f'<line x1="{x}" y1="20" x2="{x}" y2="30" stroke="#000000" stroke-width="1.2"/>')
    if stem:
        parts.append('<line x1="14.4" y1="24" x2="14.4" y2="5" stroke="#000000" stroke-width="1.4"/>')
        for f in range(flags):
            y = 5 + 3.5 * f
            parts.append(f'<path d="M14.4 {y} C 18 {y + 2}, 21 {y + 4}, 19 {y + 9}" fill="none" '
                         'stroke="#000000" stroke-width="1.4"/>')
    if dotted:
        parts.append('<circle cx="22" cy="26" r="1.6" fill="#000000"/>')
    if triplet:
        parts.append('<path d="M21 3 H25 L23 6 C26 6, 26 10, 21.5 9.5" fill="none" stroke="#000000" stroke-width="1.1"/>')
    body = "\n  ".join(parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="28" height="32" viewBox="0 0 28 32">\n'
            f'  {body}\n</svg>\n')


for stem_name, filled, stem, flags, bars in LENGTHS:
    variants = [("", False, False), ("Dotted", True, False), ("Triplet", False, True)]
    for suffix, dotted, triplet in variants:
        if stem_name == "_64th" and triplet:
            continue  # no triplet symbol of the 64th note
        with open(f"Icons/{stem_name}{suffix}.svg", "w") as out:
            out.write(symbol(filled, stem, flags, bars, dotted, triplet))
