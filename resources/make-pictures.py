#!/usr/bin/python3
"""Draw Stayvo's pictures and write them next to this script.

The generated files are checked in, so a build never needs this script or
Pillow. Run it again after changing a drawing:

    apt-get install python3-pil fonts-dejavu-core
    /usr/bin/python3 resources/make-pictures.py

Everything is drawn from plain shapes at eight times the target size and
reduced, so edges stay smooth. The Windows icons are 4-bit (16 colours) with
an AND mask; Pillow writes ICO entries only as PNG or 32-bit bitmaps, so
ico_bytes() builds the file itself.
"""

import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 8  # supersampling factor
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


# --- helpers ---------------------------------------------------------------

class Pen:
    """ImageDraw on a supersampled canvas, addressed in target pixels."""

    def __init__(self, size, scale=SS):
        self.size = size
        self.k = scale
        side = size * scale
        self.img = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        self.colours = []  # every fill colour, for the 16-colour palette

    def _c(self, colour):
        if colour is not None and colour[:3] not in self.colours:
            self.colours.append(colour[:3])
        return colour

    def _s(self, v):
        return v * self.k

    def box(self, x0, y0, x1, y1):
        return [self._s(x0), self._s(y0), self._s(x1) - 1, self._s(y1) - 1]

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.d.ellipse(self.box(cx - r, cy - r, cx + r, cy + r),
                       fill=self._c(fill), outline=self._c(outline),
                       width=round(self._s(width)))

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=0):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=self._c(fill),
                       outline=self._c(outline),
                       width=round(self._s(width)))

    def rrect(self, x0, y0, x1, y1, r, fill, outline=None, width=0):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self._s(r),
                                 fill=self._c(fill), outline=self._c(outline),
                                 width=round(self._s(width)))

    def polygon(self, pts, fill):
        self.d.polygon([(self._s(x), self._s(y)) for x, y in pts],
                       fill=self._c(fill))

    def line(self, pts, fill, width, round_ends=True):
        spts = [(self._s(x), self._s(y)) for x, y in pts]
        self.d.line(spts, fill=self._c(fill), width=round(self._s(width)),
                    joint="curve")
        if round_ends:
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, width / 2, fill)

    def result(self):
        # BOX is a plain area average: the right filter for supersampling.
        return self.img.resize((self.size, self.size), Image.BOX)


def to_16_colours(img, keys=()):
    """RGBA -> palette image of exactly 16 entries.

    Entry 0 is fully transparent black (black so that the XOR part of an
    icon leaves the screen untouched where the AND mask is set); the other
    15 are the drawing's key colours, kept exactly, and as many of the edge
    blends as fit. Alpha is cut at one half; no dithering.
    """
    keys = [tuple(k) for k in dict.fromkeys(keys)]
    assert len(keys) <= 15, "too many key colours"
    opaque = img.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    rgb = img.convert("RGB")
    mask = opaque.load()
    src = rgb.load()
    w, h = img.size

    def dist(a, b):
        return sum((p - q) ** 2 for p, q in zip(a, b))

    # Fill the free entries one at a time with the colour, among those in
    # the picture, that the entries so far stand for worst (error times
    # count), so edge blends of small shapes get their turn too.
    counts = {}
    for y in range(h):
        for x in range(w):
            if mask[x, y]:
                counts[src[x, y]] = counts.get(src[x, y], 0) + 1
    colours = list(keys)
    best = {c: min((dist(c, k) for k in colours), default=1 << 30)
            for c in counts}
    while len(colours) < 15 and best:
        worst = max(sorted(best), key=lambda c: best[c] * counts[c])
        if best[worst] <= 12 ** 2:
            break
        colours.append(worst)
        for c in best:
            best[c] = min(best[c], dist(c, worst))

    out = Image.new("P", img.size, 0)
    flat = [0, 0, 0] + [v for c in colours for v in c]
    out.putpalette(flat + [0] * (48 - len(flat)))
    dst = out.load()
    cache = {}
    for y in range(h):
        for x in range(w):
            if mask[x, y]:
                c = src[x, y]
                if c not in cache:
                    cache[c] = 1 + min(range(len(colours)),
                                       key=lambda i: dist(c, colours[i]))
                dst[x, y] = cache[c]
    out.info["transparency"] = 0
    return out


def two_colour(img):
    """RGBA -> palette image: 0 transparent, 1 black, 2 white."""
    out = Image.new("P", img.size, 0)
    out.putpalette([0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0])
    src = img.load()
    dst = out.load()
    w, h = img.size
    for y in range(h):
        for x in range(w):
            r, g, b, a = src[x, y]
            if a >= 128:
                dst[x, y] = 2 if (r + g + b) / 3 >= 128 else 1
    out.info["transparency"] = 0
    return out


def palette_rgb(img, count):
    pal = img.getpalette()[: count * 3]
    pal += [0] * (count * 3 - len(pal))
    return [tuple(pal[i:i + 3]) for i in range(0, count * 3, 3)]


def dib(img, bpp, transparent):
    """One icon/cursor image: BITMAPINFOHEADER, palette, XOR and AND bitmaps.

    transparent(x, y) tells where the AND mask lets the screen through; the
    XOR colour there must be palette entry 0, black.
    """
    w, h = img.size
    ncol = 1 << bpp
    pal = palette_rgb(img, ncol)
    px = img.load()

    def packed_rows(value_of, bits):
        row_bytes = ((w * bits + 31) // 32) * 4
        data = bytearray()
        for y in range(h - 1, -1, -1):  # bottom-up
            row = bytearray(row_bytes)
            for x in range(w):
                v = value_of(x, y)
                bit = x * bits
                row[bit // 8] |= v << (8 - bits - bit % 8)
            data += row
        return bytes(data)

    def xor_value(x, y):
        return px[x, y]

    def and_value(x, y):
        return 1 if transparent(x, y) else 0

    xor = packed_rows(xor_value, bpp)
    andmask = packed_rows(and_value, 1)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0,
                         len(xor) + len(andmask), 0, 0, ncol, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    return header + palette + xor + andmask


def ico_bytes(images, bpp=4):
    """An ICO file holding the given palette images, each with entry 0 as its
    transparent black."""
    out = struct.pack("<HHH", 0, 1, len(images))
    blobs = [dib(img, bpp, lambda x, y, p=img.load(): p[x, y] == 0)
             for img in images]
    offset = 6 + 16 * len(images)
    for img, blob in zip(images, blobs):
        w, h = img.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, (1 << bpp) % 256, 0,
                           1, bpp, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def cur_bytes(pointer, hotspot):
    """A 1-bit CUR file from two_colour()'s picture (0 clear, 1 black,
    2 white)."""
    src = pointer.load()
    mono = Image.new("P", pointer.size, 0)
    mono.putpalette([0, 0, 0, 255, 255, 255])
    dst = mono.load()
    w, h = pointer.size
    for y in range(h):
        for x in range(w):
            dst[x, y] = 1 if src[x, y] == 2 else 0
    blob = dib(mono, 1, lambda x, y: src[x, y] == 0)
    head = struct.pack("<HHH", 0, 2, 1)
    head += struct.pack("<BBBBHHII", w % 256, h % 256, 2, 0, hotspot[0],
                        hotspot[1], len(blob), 6 + 16)
    return head + blob


def save_png(img, name):
    img.save(os.path.join(HERE, name), optimize=False)
    print("wrote", name)


def save_bytes(data, name):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
    print("wrote", name)


def font(size):
    try:
        return ImageFont.truetype(FONT_BOLD, size)
    except OSError:
        print("warning: %s missing, using Pillow's built-in font" % FONT_BOLD,
              file=sys.stderr)
        return None


def text_image(text, height, colour):
    """The text in colour on transparency, about `height` pixels tall."""
    f = font(height)
    if f is None:
        # Built-in bitmap font, drawn small and scaled up: coarse but legible.
        small = ImageFont.load_default()
        l, t, r, b = small.getbbox(text)
        tiny = Image.new("RGBA", (r - l, b - t), (0, 0, 0, 0))
        ImageDraw.Draw(tiny).text((-l, -t), text, font=small, fill=colour)
        k = max(1, height // max(1, b - t))
        return tiny.resize((tiny.width * k, tiny.height * k), Image.NEAREST)
    l, t, r, b = f.getbbox(text)
    im = Image.new("RGBA", (r - l, b - t), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((-l, -t), text, font=f, fill=colour)
    return im


# --- traffic light ---------------------------------------------------------

RED = {"lit": (236, 28, 28), "rim": (150, 0, 0), "hi": (255, 170, 160),
       "dim": (86, 24, 24)}
AMBER = {"dim": (92, 70, 14)}
GREEN = {"lit": (40, 230, 40), "rim": (0, 120, 0), "hi": (200, 255, 190),
         "dim": (20, 74, 26)}

HOUSING = (44, 46, 50)
HOUSING_EDGE = (8, 8, 10)
HOUSING_SHINE = (84, 88, 96)

# Geometry per icon size in that size's pixels. The two icon sizes are laid
# on whole pixels by hand so the outline stays crisp; the lit lamp nearly
# fills the housing's width and the dim ones stay small, so on and off tell
# apart at a glance even at 16 x 16. Other sizes scale the 32 x 32 layout.
TRAFFIC_GEOMETRY = {
    # At 16 x 16 there is no room for three fixed places: the dim lamps
    # move aside for the lit one (cy by which lamp is lit: red, green).
    16: dict(x0=3, x1=13, y0=0, y1=16, r=2.5, edge=1, cx=8,
             cy={"red": (4, 9, 13), "green": (3, 7, 12)},
             lit=3.0, dim=1.2, shine=0, rim=0),
    32: dict(x0=7, x1=25, y0=0, y1=32, r=4, edge=1, cx=16,
             cy=(7, 16, 25), lit=5.5, dim=3.2, shine=1, rim=1),
}


def traffic_geometry(size):
    if size in TRAFFIC_GEOMETRY:
        return TRAFFIC_GEOMETRY[size]
    k = size / 32
    out = {}
    for key, v in TRAFFIC_GEOMETRY[32].items():
        out[key] = tuple(c * k for c in v) if isinstance(v, tuple) else v * k
    return out


def lamp(pen, cx, cy, r, colours, lit, rim):
    if not lit:
        pen.circle(cx, cy, r, colours["dim"])
        return
    if rim:
        pen.circle(cx, cy, r, colours["rim"])
    pen.circle(cx, cy, r - rim, colours["lit"])
    pen.circle(cx - r * 0.3, cy - r * 0.3, max(r * 0.22, 0.5), colours["hi"])


def traffic_light(size, green_lit):
    g = traffic_geometry(size)
    pen = Pen(size)
    pen.rrect(g["x0"], g["y0"], g["x1"], g["y1"], g["r"], HOUSING,
              outline=HOUSING_EDGE, width=g["edge"])
    if g["shine"]:
        # A light stripe down the left side gives the housing some body.
        x = g["x0"] + g["edge"] + g["shine"]
        pen.rrect(x, g["y0"] + g["r"], x + g["shine"], g["y1"] - g["r"],
                  g["shine"] * 0.5, HOUSING_SHINE)
    lamps = [(RED, not green_lit), (AMBER, False), (GREEN, green_lit)]
    centres = g["cy"]
    if isinstance(centres, dict):
        centres = centres["green" if green_lit else "red"]
    for cy, (colours, lit) in zip(centres, lamps):
        lamp(pen, g["cx"], cy, g["lit"] if lit else g["dim"], colours, lit,
             g["rim"])
    return pen


# --- buttons ---------------------------------------------------------------

def btn_exit():
    pen = Pen(32)
    pen.circle(16, 16, 15, (120, 0, 0))
    pen.circle(16, 16, 14, (206, 22, 22))
    pen.ellipse(9, 3.5, 23, 10.5, (236, 88, 80))   # gloss
    pen.line([(10.5, 10.5), (21.5, 21.5)], (255, 255, 255), 4.2)
    pen.line([(21.5, 10.5), (10.5, 21.5)], (255, 255, 255), 4.2)
    return pen


def btn_hide():
    pen = Pen(32)
    pen.line([(5, 17), (12.5, 25), (27, 7)], (0, 0, 0), 5)
    return pen


def speech_bubble(pen):
    """White bubble with a dark outline and a tail at the lower left."""
    edge = (40, 40, 48)
    pen.polygon([(6.5, 18), (3.5, 31), (17, 22.5)], edge)
    pen.ellipse(1, 1, 31, 25.5, edge)
    pen.polygon([(8, 19), (5.6, 28.2), (15, 21.6)], (255, 255, 255))
    pen.ellipse(2.6, 2.6, 29.4, 23.9, (255, 255, 255))


BLUE = (16, 64, 200)


def btn_info():
    pen = Pen(32)
    speech_bubble(pen)
    pen.circle(16, 6.9, 2.3, BLUE)
    pen.rrect(13.8, 10.2, 18.2, 21, 0.6, BLUE)   # stem
    pen.rrect(12.2, 10.2, 18.2, 12.2, 0.4, BLUE)   # upper serif
    pen.rrect(12.2, 19.2, 19.8, 21.2, 0.4, BLUE)   # foot
    return pen


def btn_help():
    pen = Pen(32)
    speech_bubble(pen)
    mark = text_image("?", 17 * SS, pen._c(BLUE) + (255,))
    mark = mark.resize((round(mark.width * 17 * SS / mark.height), 17 * SS),
                       Image.LANCZOS)
    x = 16 * SS - mark.width // 2
    y = round(4.2 * SS)
    pen.img.alpha_composite(mark, (x, y))
    return pen


# --- mouse pointer ---------------------------------------------------------

CURSOR_HOTSPOT = (1, 1)  # the end of the cable


def mouse_pointer():
    pen = Pen(32)
    black, white = (0, 0, 0), (255, 255, 255)
    # cable from the hotspot to the mouse's nose
    pen.line([(1.5, 1.5), (5, 3), (9, 2.5), (13, 4.5), (16.5, 9.5)], black,
             1.4)
    # body: outline, then white fill
    pen.rrect(9, 9, 24, 31, 7, black)
    pen.rrect(10.3, 10.3, 22.7, 29.7, 5.8, white)
    # the two buttons
    pen.rrect(16, 10, 17, 18.5, 0, black)
    pen.rrect(10, 18, 23, 19.1, 0, black)
    return pen


# --- logo and banner -------------------------------------------------------

def vertical_gradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1)
        d.line([(0, y), (w, y)],
               fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return img


def upright_word(text, target_len, max_thick, colour):
    """The word turned to read from bottom to top, scaled to target_len."""
    im = text_image(text, 200, colour)
    k = min(target_len / im.width, max_thick / im.height)
    im = im.resize((round(im.width * k), round(im.height * k)), Image.LANCZOS)
    return im.rotate(90, expand=True)


def logo():
    w, h = 224, 1020
    img = vertical_gradient(w, h, (8, 36, 92), (34, 128, 196)).convert("RGBA")
    # light frame line inside the edge
    ImageDraw.Draw(img).rectangle([6, 6, w - 7, h - 7],
                                  outline=(170, 210, 240, 255), width=3)
    # traffic light motif near the top
    motif = traffic_light(160, True).result()
    img.alpha_composite(motif, ((w - motif.width) // 2, 40))
    # the maker's name, reading upwards
    word = upright_word("Quorva", 700, 150, (255, 255, 255, 255))
    shadow = Image.new("RGBA", word.size, (0, 0, 0, 0))
    shadow.putalpha(word.getchannel("A").point(lambda a: a * 110 // 255))
    shadow = shadow.filter(ImageFilter.GaussianBlur(4))
    x = (w - word.width) // 2
    y = 235 + (h - 60 - 235 - word.height) // 2
    img.alpha_composite(shadow, (x + 5, y + 5))
    img.alpha_composite(word, (x, y))
    return img.convert("RGB")


def banner():
    w, h = 268, 1170
    img = vertical_gradient(w, h, (236, 236, 228), (200, 204, 196))
    img = img.convert("RGBA")
    ImageDraw.Draw(img).rectangle([0, 0, w - 1, h - 1],
                                  outline=(120, 120, 120, 255), width=4)
    word = upright_word("Partner", 860, 170, (70, 74, 80, 255))
    img.alpha_composite(word, ((w - word.width) // 2, (h - word.height) // 2))
    return img.convert("RGB")


# --- output ----------------------------------------------------------------

def icon16(pen):
    return to_16_colours(pen.result(), pen.colours)


def main():
    icons = {}
    for name, green in (("traffic-green", True), ("traffic-red", False)):
        big = icon16(traffic_light(32, green))
        small = icon16(traffic_light(16, green))
        save_png(big, name + ".png")
        save_png(small, name + "-16.png")
        icons[name] = (big, small)
        save_bytes(ico_bytes([big, small]), name + ".ico")
    save_bytes(ico_bytes(list(icons["traffic-green"])), "stayvo.ico")

    for size in (48, 64, 128):
        save_png(traffic_light(size, True).result(), "stayvo-%d.png" % size)

    for name, draw in (("btn-exit", btn_exit), ("btn-hide", btn_hide),
                       ("btn-info", btn_info), ("btn-help", btn_help)):
        big = icon16(draw())
        save_png(big, name + ".png")
        save_bytes(ico_bytes([big]), name + ".ico")

    pointer = two_colour(mouse_pointer().result())
    save_png(pointer, "hand-cursor.png")
    save_bytes(cur_bytes(pointer, CURSOR_HOTSPOT), "hand-cursor.cur")

    logo().save(os.path.join(HERE, "logo.jpg"), quality=92)
    print("wrote logo.jpg")
    banner().save(os.path.join(HERE, "banner.jpg"), quality=90)
    print("wrote banner.jpg")


if __name__ == "__main__":
    main()
