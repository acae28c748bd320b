#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tessera contributors
# SPDX-License-Identifier: GPL-3.0-or-later

"""Barcode samples in the manner of a decoder library's test pictures: small clean renderings, scans and
VGA-sized phone snapshots of labels and packages, with the text each one carries.

usage: make_samples.py --seed N [--per-kind K] --out DIR

Writes K pictures of each of eleven symbologies (QR, PDF417, Aztec, Data Matrix, Code 128, Code 39,
EAN-13, EAN-8, UPC-A, UPC-E, ITF) and K/2 pictures without a code, and DIR/expected.jsonl in the form
of the shared barcode set's expected.jsonl. Codes are drawn by zint; every picture gets its own mix
of module size, quiet zone, rotation, perspective, curvature, glare, blur, noise, contrast, uneven
light and JPEG quality. A different seed gives different pictures and texts. Needs zint and Python's
PIL (Debian: zint, python3-pil)."""
import argparse
import json
import math
import os
import random
import subprocess
import tempfile

from PIL import Image, ImageDraw, ImageEnhance, ImageFilter

QR, AZTEC, PDF417 = "PKBarcodeFormatQR", "PKBarcodeFormatAztec", "PKBarcodeFormatPDF417"
LINEAR = "PKBarcodeFormatCode128"
# ZXing's name, zint's name, card format, whether the code is linear.
KINDS = [
    ("QRCode", "QRCODE", QR, False),
    ("PDF417", "PDF417", PDF417, False),
    ("Aztec", "AZTEC", AZTEC, False),
    ("DataMatrix", "DATAMATRIX", LINEAR, False),
    ("Code128", "CODE128", LINEAR, True),
    ("Code39", "CODE39", LINEAR, True),
    ("EAN-13", "EANX", LINEAR, True),
    ("EAN-8", "EANX", LINEAR, True),
    ("UPC-A", "UPCA", LINEAR, True),
    ("UPC-E", "UPCE", LINEAR, True),
    ("ITF", "ITF14", LINEAR, True),
]


def mod10(digits, odd_weight):
    """GS1 check digit: weights odd_weight, 1, odd_weight... from the right-hand end."""
    total = sum(int(c) * (odd_weight if i % 2 == 0 else 1) for i, c in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def upce_expanded(six):
    d = six
    if d[5] in "012":
        return "0" + d[0:2] + d[5] + "0000" + d[2:5]
    if d[5] == "3":
        return "0" + d[0:3] + "00000" + d[3:5]
    if d[5] == "4":
        return "0" + d[0:4] + "00000" + d[4]
    return "0" + d[0:5] + "0000" + d[5]


def content(kind, r):
    """Returns (data given to zint, text a reader must return)."""
    digits = lambda n: "".join(r.choice("0123456789") for _ in range(n))
    if kind == "EAN-13":
        d = str(r.randrange(1, 10)) + digits(11)
        return d, d + mod10(d, 3)
    if kind == "EAN-8":
        d = digits(7)
        return d, d + mod10(d, 3)
    if kind == "UPC-A":
        d = digits(11)
        return d, d + mod10(d, 3)
    if kind == "UPC-E":
        d = digits(5) + r.choice("0123456789")
        if d[5] == "3" and d[2] in "012":
            d = d[:2] + "5" + d[3:]
        if d[5] == "4" and d[3] == "0":
            d = d[:3] + "7" + d[4:]
        if d[5] in "56789" and d[4] == "0":
            d = d[:4] + "6" + d[5]
        return d, "0" + d + mod10(upce_expanded(d), 3)
    if kind == "ITF":
        d = digits(13)
        return d, d + mod10(d, 3)
    if kind == "Code39":
        alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. "
        t = "".join(r.choice(alphabet) for _ in range(r.randrange(4, 12))).strip() or "X1"
        return t, t
    if kind == "Code128":
        style = r.randrange(3)
        if style == 0:
            t = digits(r.choice([8, 12, 16, 20]))
        elif style == 1:
            t = "".join(r.choice("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789") for _ in range(r.randrange(6, 16)))
        else:
            t = "Card-" + digits(6) + r.choice(["/a", "#b", "x"])
        return t, t
    style = r.randrange(4)
    if style == 0:
        t = f"https://magazin.example/card/{r.randrange(10**9):09d}"
    elif style == 1:
        t = digits(r.randrange(8, 30))
    elif style == 2:
        t = "Client " + digits(6) + " Nivel " + r.choice(["Aur", "Argint", "Bronz"])
    else:
        t = "".join(r.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -:/")
                    for _ in range(r.randrange(5, 60))).strip() or "X"
    return t, t


def draw_code(zint_name, data, r, tmp):
    path = os.path.join(tmp, "code.png")
    args = ["zint", "-b", zint_name, "-d", data, "--scale=1", "-o", path]
    if r.random() < 0.6:
        args.append("--notext")
    if zint_name == "ITF14" and r.random() < 0.5:
        args += ["--box", "--border=0"]
    if zint_name == "PDF417":
        args += ["--cols=" + str(r.randrange(2, 7))]
    subprocess.run(args, check=True, capture_output=True)
    # zint draws two pixels per module at scale 1; back to one pixel per module.
    image = Image.open(path).convert("L")
    return image.resize((max(1, image.width // 2), max(1, image.height // 2)), Image.NEAREST)


def solve(matrix, vector):
    n = len(vector)
    m = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda k: abs(m[k][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for k in range(n):
            if k != col:
                f = m[k][col] / m[col][col]
                m[k] = [a - f * b for a, b in zip(m[k], m[col])]
    return [m[i][n] / m[i][i] for i in range(n)]


def perspective(image, r, strength, fill):
    """Moves each corner by up to `strength` of the size: a picture taken at an angle."""
    w, h = image.size
    src = [(0, 0), (w, 0), (w, h), (0, h)]
    dst = [(x + r.uniform(-strength, strength) * w, y + r.uniform(-strength, strength) * h) for x, y in src]
    minx, miny = min(p[0] for p in dst), min(p[1] for p in dst)
    dst = [(x - minx, y - miny) for x, y in dst]
    size = (int(max(p[0] for p in dst)) + 1, int(max(p[1] for p in dst)) + 1)
    rows, rhs = [], []
    for (x, y), (u, v) in zip(dst, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rhs.append(u)
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
        rhs.append(v)
    return image.transform(size, Image.PERSPECTIVE, solve(rows, rhs), Image.BICUBIC, fillcolor=fill)


def curved(image, r):
    """Wraps the label round a can or bottle: bars crowd towards both edges, which darken."""
    w, h = image.size
    bend = r.uniform(0.5, 1.2)  # half the angle of the arc shown, radians
    out_w = int(w * math.sin(bend) / bend)
    mesh = []
    strips = 48
    for i in range(strips):
        x0, x1 = out_w * i / strips, out_w * (i + 1) / strips
        u = lambda x: (math.asin(max(-1.0, min(1.0, (2 * x / out_w - 1) * math.sin(bend)))) / bend + 1) / 2 * w
        mesh.append(((int(x0), 0, int(math.ceil(x1)), h), (u(x0), 0, u(x0), h, u(x1), h, u(x1), 0)))
    warped = image.transform((out_w, h), Image.MESH, mesh, Image.BICUBIC)
    shade = Image.new("L", (out_w, h))
    shade.putdata([int(255 * (0.55 + 0.45 * math.cos((2 * x / out_w - 1) * bend))) for x in range(out_w)] * h)
    return Image.composite(warped, Image.new("L", warped.size, 0), shade)


def glare(image, r):
    """A glossy highlight: a soft bright band across the code."""
    w, h = image.size
    band = Image.new("L", image.size, 0)
    x = r.uniform(0.2, 0.8) * w
    half = r.uniform(0.03, 0.08) * w
    ImageDraw.Draw(band).polygon([(x - half, 0), (x + half, 0), (x + half + 0.2 * w, h), (x - half + 0.2 * w, h)], fill=255)
    band = band.filter(ImageFilter.GaussianBlur(half / 2))
    band = band.point(lambda v: int(v * r.uniform(0.5, 0.8)))
    return Image.composite(Image.new("L", image.size, 255), image, band)


def background(size, r):
    """A table, a box or a leaflet: flat colour, noise and a few shapes and lines of 'text'."""
    scene = Image.new("L", size, r.randrange(40, 230))
    draw = ImageDraw.Draw(scene)
    for _ in range(r.randrange(0, 8)):
        x, y = r.randrange(size[0]), r.randrange(size[1])
        draw.rectangle([x, y, x + r.randrange(20, 200), y + r.randrange(5, 120)], fill=r.randrange(0, 256))
    for _ in range(r.randrange(0, 12)):
        x, y = r.randrange(size[0]), r.randrange(size[1])
        draw.text((x, y), "".join(r.choice("abcdefghij klmnop 0123") for _ in range(r.randrange(5, 30))), fill=r.randrange(0, 100))
    noise = Image.effect_noise(size, r.uniform(5, 40))
    return Image.blend(scene, noise, r.uniform(0.05, 0.3))


def finish(image, r, photo, max_blur):
    """Light, contrast, blur (Gaussian radius up to `max_blur` pixels), noise: what a camera or
    scanner adds."""
    if photo:
        grad = Image.linear_gradient("L").resize(image.size).rotate(r.uniform(0, 360))
        dim = ImageEnhance.Brightness(image).enhance(r.uniform(0.4, 0.9))
        image = Image.composite(image, dim, grad)
    if r.random() < 0.4:
        image = ImageEnhance.Contrast(image).enhance(r.uniform(0.35, 0.8))
    if r.random() < 0.7:
        image = image.filter(ImageFilter.GaussianBlur(r.uniform(0.2, max(0.2, max_blur))))
    if r.random() < 0.6:
        image = Image.blend(image, Image.effect_noise(image.size, r.uniform(10, 50)), r.uniform(0.04, 0.15))
    return image


def rendering(code, r, linear):
    """A clean or scanned rendering, cropped close, sometimes turned by a right angle."""
    module = r.choice([1, 2, 2, 3, 3, 4, 5])
    image = code.resize((code.width * module, code.height * module), Image.NEAREST)
    quiet = r.choice([0, 1, 2, 4, 8]) * module if not linear else r.choice([4, 8, 12]) * module
    framed = Image.new("L", (image.width + 2 * quiet, image.height + 2 * quiet), 255)
    framed.paste(image, (quiet, quiet))
    image = framed
    if r.random() < 0.3:
        image = image.rotate(r.choice([90, 180, 270]), expand=True)
    if module >= 2 and r.random() < 0.4:  # a scan: slight skew, some blur and noise
        image = image.rotate(r.uniform(-4, 4), expand=True, fillcolor=255, resample=Image.BICUBIC)
        image = finish(image, r, False, 0.4 * module)
    return image, "png"


def snapshot(code, r, linear, kind):
    """A VGA phone snapshot of a label: turned, at an angle, maybe curved or glossy, in a scene."""
    size = r.choice([(640, 480), (640, 480), (480, 360), (512, 384), (480, 640)])
    # Pixels per module in the final picture: a code that would not fit is drawn smaller.
    module = min(r.uniform(1.6, 4.5), 0.9 * min(size) / max(code.size))
    module = max(module, 1.2)
    label = code.resize((max(1, int(code.width * module)), max(1, int(code.height * module))), Image.BILINEAR)
    pad = int(r.uniform(6, 14) * module)
    framed = Image.new("L", (label.width + 2 * pad, label.height + 2 * pad), r.randrange(215, 256))
    framed.paste(label, (pad, pad))
    label = framed
    if kind in ("EAN-13", "EAN-8", "UPC-A", "UPC-E") and r.random() < 0.35:
        label = curved(label, r)
    if r.random() < 0.25:
        label = glare(label, r)
    fill = 0
    angle = r.uniform(-12, 12) if linear else r.uniform(-180, 180)
    if linear and r.random() < 0.3:
        angle += r.choice([90, 180, 270])
    mask = Image.new("L", label.size, 255)
    label = label.rotate(angle, expand=True, resample=Image.BICUBIC, fillcolor=fill)
    mask = mask.rotate(angle, expand=True, fillcolor=0)
    if r.random() < 0.6:
        strength = r.uniform(0.03, 0.15)
        seed = r.random()
        label = perspective(label, random.Random(seed), strength, fill)
        mask = perspective(mask, random.Random(seed), strength, 0)
    fit = min(size[0] * 0.98 / label.width, size[1] * 0.98 / label.height)
    if fit < 1:
        module *= fit
        new = (max(1, int(label.width * fit)), max(1, int(label.height * fit)))
        label, mask = label.resize(new, Image.BILINEAR), mask.resize(new, Image.BILINEAR)
    scene = background(size, r)
    x = r.randrange(0, max(1, size[0] - label.width))
    y = r.randrange(0, max(1, size[1] - label.height))
    scene.paste(label, (x, y), mask)
    return finish(scene, r, True, 0.45 * module), "jpg"


def no_code(r):
    size = r.choice([(640, 480), (480, 480), (480, 360)])
    scene = background(size, r)
    draw = ImageDraw.Draw(scene)
    style = r.randrange(3)
    if style == 0:  # stripes, like a fence, a grille or a striped shirt
        x = r.randrange(0, 100)
        while x < size[0]:
            width = r.randrange(2, 12)
            draw.rectangle([x, 60, x + width, size[1] - 60], fill=r.randrange(0, 60))
            x += width + r.randrange(2, 14)
    elif style == 1:  # a checkerboard or tiles
        cell = r.randrange(6, 40)
        for i in range(0, size[0], cell):
            for j in range(0, size[1], cell):
                if (i // cell + j // cell) % 2:
                    draw.rectangle([i, j, i + cell - 1, j + cell - 1], fill=r.randrange(0, 80))
    else:  # lines of printed text
        for line in range(r.randrange(5, 20)):
            draw.text((20, 20 + 22 * line), "".join(r.choice("abcdefghijklmnopqrst 0123456789|") for _ in range(70)), fill=0)
    scene = scene.rotate(r.uniform(-30, 30), resample=Image.BICUBIC, fillcolor=128)
    return finish(scene, r, True, 1.5)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--per-kind", type=int, default=12)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for kind, zint_name, card, linear in KINDS:
            for i in range(args.per_kind):
                r = random.Random(f"samples-{args.seed}-{kind}-{i}")
                data, text = content(kind, r)
                code = draw_code(zint_name, data, r, tmp)
                image, ext = (rendering if r.random() < 0.4 else lambda c, rr, l: snapshot(c, rr, l, kind))(code, r, linear)
                name = f"{kind.lower()}-{i:02d}.{ext}"
                path = os.path.join(args.out, name)
                if ext == "jpg":
                    image.convert("RGB").save(path, "JPEG", quality=r.randrange(55, 95))
                else:
                    image.save(path)
                rows.append({"file": name, "format": kind, "cardFormat": card, "text": text})
    for i in range(max(1, args.per_kind // 2)):
        r = random.Random(f"samples-{args.seed}-none-{i}")
        name = f"nocode-{i:02d}.jpg"
        no_code(r).convert("RGB").save(os.path.join(args.out, name), "JPEG", quality=r.randrange(60, 95))
        rows.append({"file": name, "format": None, "cardFormat": None, "text": None})
    with open(os.path.join(args.out, "expected.jsonl"), "w") as out:
        for row in rows:
            out.write(json.dumps(row) + "\n")
    print(len(rows))


if __name__ == "__main__":
    main()
