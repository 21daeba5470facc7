"""Makes the stand-in for the design's small face: Liberation Sans with every
glyph's advance fitted to the width MS Sans Serif's 8 point face gives it.

MS Sans Serif is a raster family, drawn anew for each size, and its small
sizes are narrower for their height than its large ones. The labels' 19-pixel
texts take Liberation Sans's widths within a pixel or two, but the table's
12-pixel characters, drawn by the 8 point face, are about an eighth narrower:
in Liberation Sans "   Mounted" outgrows its cell and reads "Mountec". Each
glyph here is narrowed or widened to MS Sans Serif's advance at that size, its
outline scaled about its origin with it, so that a text takes the design's
width at every density while keeping a face of its own. Glyphs the design's
face lacks take the median scale of those it has.

The widths are read from Wine's MS Sans Serif (fonts-wine's
ms_sans_serif.ttf: its 13-pixel strike is the 8 point size). Kerning and
hinting go, since the design's face has neither and the hints no longer fit
the narrowed stems; the family is renamed, as the SIL Open Font License asks
of a modified font whose name is reserved.

Run by scripts/make-standin-font; needs fontTools (python3-fonttools).
"""

import statistics
import sys

from fontTools.ttLib import TTFont

FAMILY = "Tamsel Sans"
# The table's character height in pixels, which MS Sans Serif draws with its
# 13-pixel strike: there each of its advances is the design's width.
DESIGN_EM_PIXELS = 12
DESIGN_STRIKE_PPEM = 13


def design_advances(design_path):
    """Unicode code point -> advance in pixels at the design's size."""
    design = TTFont(design_path)
    strikes = design["EBLC"].strikes
    index = next(i for i, s in enumerate(strikes) if s.bitmapSizeTable.ppemY == DESIGN_STRIKE_PPEM)
    glyphs = design["EBDT"].strikeData[index]
    advances = {}
    for code, name in design.getBestCmap().items():
        if name not in glyphs:
            continue
        try:
            metrics = glyphs[name].metrics
        except AttributeError:  # a glyph that shares another's bitmap
            continue
        advances[code] = getattr(metrics, "horiAdvance", None) or metrics.Advance
    return advances


def fit(source_path, design_path, out_path, style):
    font = TTFont(source_path, recalcTimestamp=False)
    units = font["head"].unitsPerEm
    advances = design_advances(design_path)
    glyf = font["glyf"]
    hmtx = font["hmtx"]

    scales = {}
    for code, name in font.getBestCmap().items():
        if code not in advances or name in scales:
            continue
        advance, _ = hmtx[name]
        if advance == 0:
            continue
        target = advances[code] * units / DESIGN_EM_PIXELS
        scales[name] = target / advance
    usual = statistics.median(scales.values())

    # Simple glyphs first, so that a composite's components are scaled
    # already; a composite moves its components by its own scale.
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        advance, _ = hmtx[name]
        scale = scales.get(name, usual)
        if glyph.isComposite():
            for component in glyph.components:
                component.x = round(component.x * scale)
        elif glyph.numberOfContours > 0:
            coordinates = glyph.coordinates
            for i, (x, y) in enumerate(coordinates):
                coordinates[i] = (round(x * scale), y)
        if hasattr(glyph, "program"):
            glyph.program.fromBytecode(b"")
        hmtx[name] = (round(advance * scale), 0)
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance, getattr(glyph, "xMin", 0) if glyph.numberOfContours != 0 else 0)

    for table in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "kern", "GPOS", "VDMX", "DSIG", "gasp"):
        if table in font:
            del font[table]
    font["head"].flags &= ~(1 << 4)  # no instructions that may change advances
    font["OS/2"].recalcAvgCharWidth(font)

    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    postscript = f"{FAMILY.replace(' ', '')}-{style}"
    names = font["name"]
    names.names = [n for n in names.names if n.nameID not in (1, 2, 3, 4, 6, 16, 17, 21, 22)]
    for name_id, text in ((1, FAMILY), (2, style), (3, f"{postscript} fitted to MS Sans Serif widths"),
                          (4, full), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: fit_standin_font.py LIBERATION_FOLDER MS_SANS_SERIF_TTF OUT_FOLDER")
    liberation, design, out = sys.argv[1:]
    fit(f"{liberation}/LiberationSans-Regular.ttf", design, f"{out}/TamselSans-Regular.ttf", "Regular")
