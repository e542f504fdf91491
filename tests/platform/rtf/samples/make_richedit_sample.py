#!/usr/bin/env python3
"""Writes richedit.rtf: RTF in the form the Windows rich edit streams out
(code page 949 text as \\'hh pairs, \\fcharset129 fonts, \\uN with \\uc1,
{\\pntext} bullets, a pasted bitmap as a Windows metafile around a DIB, and
an embedded object whose result is a PNG picture)."""
import struct
import zlib


def ko(text):
    return "".join("\\'%02x" % b if b >= 0x80 else chr(b) for b in text.encode("cp949"))


def dib_4x2():
    # Bottom-up 24-bit rows, padded to 4 bytes: bottom row blue, green,
    # red, white; top row black, yellow, cyan, magenta.
    rows = [
        [(0, 0, 255), (0, 255, 0), (255, 0, 0), (255, 255, 255)],
        [(0, 0, 0), (255, 255, 0), (0, 255, 255), (255, 0, 255)],
    ]
    bits = b""
    for row in rows:
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        bits += line + b"\0" * ((4 - len(line) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    return header + bits


def wmf_around(dib):
    records = b""
    records += struct.pack("<IHH", 4, 0x0103, 8)  # SetMapMode(MM_ANISOTROPIC)
    params = struct.pack("<IHhhhhhhhh", 0x00CC0020, 0, 2, 4, 0, 0, 2, 4, 0, 0)
    body = params + dib
    records += struct.pack("<IH", (6 + len(body)) // 2, 0x0F43) + body
    records += struct.pack("<IH", 3, 0)
    size_words = (18 + len(records)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size_words, 0, (6 + len(body)) // 2, 0)
    return header + records


def png_3x3():
    # Red, green, blue top row; grey middle; black, white, red bottom.
    pixels = [
        [(255, 0, 0), (0, 255, 0), (0, 0, 255)],
        [(128, 128, 128)] * 3,
        [(0, 0, 0), (255, 255, 255), (255, 0, 0)],
    ]
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 3, 3, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def hexlines(data):
    text = data.hex()
    return "\r\n".join(text[i:i + 128] for i in range(0, len(text), 128))


objdata = struct.pack("<II", 0x0501, 2) + struct.pack("<I", 14) + b"Paint.Picture\0" + b"\xAA" * 40

rtf = (
    "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042"
    "{\\fonttbl{\\f0\\fnil\\fcharset129 " + ko("굴림") + ";}"
    "{\\f1\\fnil\\fcharset129 " + ko("돋움") + ";}"
    "{\\f2\\fswiss\\fcharset0 Arial;}{\\f3\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Sample writer 1.0;}\\viewkind4\\uc1\\pard\\lang1042\\f0\\fs18 "
    + ko("안녕하세요") + " \\cf1\\b\\f1\\fs24 " + ko("굵게") + "\\cf0\\b0\\f0\\fs18  \\f2 Arial "
    "\\i italic\\i0  \\ul under\\ulnone  \\strike gone\\strike0  \\u8364?\\u-10179?\\u-8704?"
    "\\f0\\par\r\n"
    "\\pard{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent0{\\pntxtb\\'b7}}"
    "\\fi-200\\li200 " + ko("하나") + "\\par\r\n"
    "{\\pntext\\f3\\'b7\\tab}" + ko("둘") + "\\par\r\n"
    "\\pard\\qc\\cf2 " + ko("그림") + ":{\\pict\\wmetafile8\\picw106\\pich53\\picwgoal60\\pichgoal30 \r\n"
    + hexlines(wmf_around(dib_4x2())) + "\r\n}\\cf0\\par\r\n"
    "\\pard{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw45\\objh45{\\*\\objdata \r\n"
    + hexlines(objdata) + "\r\n}{\\result{\\pict\\pngblip\\picw3\\pich3\\picwgoal45\\pichgoal45 \r\n"
    + hexlines(png_3x3()) + "\r\n}}}" + ko("끝") + "\\par\r\n}\r\n"
)
with open("richedit.rtf", "wb") as out:
    out.write(rtf.encode("ascii"))
