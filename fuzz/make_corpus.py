#!/usr/bin/env python3
"""Writes the starting inputs of the fuzz targets into fuzz/corpus/<target>/.

The inputs are built from the bundled example (examples/plain.txt, examples/alphabet.txt,
the key word ГОРИЗОНТ), so that every target starts from inputs that reach deep: a
complete scripted break of mode d, enciphering and deciphering, and the bad inputs that
each reader meets in practice. Run it again after changing an input layout.
"""
import os
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
PLAIN = (ROOT / "examples/plain.txt").read_bytes()
ALPH = (ROOT / "examples/alphabet.txt").read_bytes()
KEY = "ГОРИЗОНТ".encode("cp866")
SEP = b"\n--\n"


def cp(s):
    return s.encode("cp866")


def encipher(text, key, alph):
    out, j = bytearray(), 0
    for b in text:
        if 0x80 <= b <= 0x9F:
            out.append(alph[(b - 0x80 + key[j] - 0x80) % 32])
            j = (j + 1) % len(key)
    return bytes(out)


def write(target, name, data):
    d = HERE / "corpus" / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def lines(*answers):
    """One answer a line; a str is typed in UTF-8, bytes go in as they are."""
    return b"".join((a if isinstance(a, bytes) else a.encode("utf-8")) + b"\n" for a in answers)


# fuzz_textfile: layout byte, rewind byte, file bytes.
text = b"\x80\x81 \x82\r\n\x83\x84\r\n\r\r\n"
write("fuzz_textfile", "crlf", bytes([0, 128]) + text)
write("fuzz_textfile", "ctrl-z-mid", bytes([0, 200]) + b"\x80\x81\r\n\x1a\x82\x83\r\n")
write("fuzz_textfile", "block-edge-crlf", bytes([1 | (1 << 2), 255]) + b"\r\n\x80\x81\x1a\x82")
write("fuzz_textfile", "block-edge-ctrl-z", bytes([1, 100]) + b"\x1a\x80")
write("fuzz_textfile", "all-cr-block", bytes([2 | (3 << 2), 60]) + b"\r\x80\r\n\x81")
write("fuzz_textfile", "repeated-prose", bytes([3, 77]) + PLAIN[:300])
write("fuzz_textfile", "empty", bytes([0, 0]))

# fuzz_alphabet: the alphabet file's bytes.
write("fuzz_alphabet", "mixed", ALPH)
write("fuzz_alphabet", "mixed-crlf", ALPH[:16] + b"\r\n" + ALPH[16:] + b"\r\n")
write("fuzz_alphabet", "short", ALPH[:10])
write("fuzz_alphabet", "ctrl-z-early", ALPH[:20] + b"\x1a" + ALPH[20:])
write("fuzz_alphabet", "blanks-duplicates", b" ".join(bytes([b]) for b in ALPH[:12]) + ALPH[:5])
write("fuzz_alphabet", "empty", b"")

# fuzz_dictionary: key-length byte (1 + b % 16), then the dictionary.
words8 = [cp(w) for w in ["ГОРИЗОНТ", "ПРОСТОРЫ", "КОРАБЛИК", "ЛЕСНИЧИЙ"]]
write("fuzz_dictionary", "eight", bytes([7]) + b"\n".join(words8) + b"\n")
write("fuzz_dictionary", "eight-crlf-fragment", bytes([7]) + b"\r\n".join(words8) + b"\r\n" + cp("ОБРЫ"))
write("fuzz_dictionary", "mixed-lengths", bytes([4]) + cp("ДОМ\nКОШКА\nЛЕС\nЯ\nРЕКА\n"))
write("fuzz_dictionary", "lower-case", bytes([2]) + "дом\nкот\nЁЖ\n".encode("cp866"))
write("fuzz_dictionary", "one-letter", bytes([0]) + cp("А\nИ\nО\nУ\nЯ\n"))
write("fuzz_dictionary", "sixteen", bytes([15]) + cp("ПРЕДПРИНИМАТЕЛЬ\nНЕДОБРОЖЕЛАТЕЛИ\n"))
write("fuzz_dictionary", "ctrl-z", bytes([2]) + cp("КОТ\nДОМ\n") + b"\x1a" + cp("ЛЕС\n"))


# fuzz_products: rows byte, then per row 2 bytes of steps, a flags byte and 10 bytes a
# chain (significand, exponent). Starts at 1, next to powers of two, and near the bottom.
import struct


def product_row(steps, flags, chains):
    return struct.pack("<HB", steps, flags) + b"".join(struct.pack("<QH", m, e) for m, e in chains)


ONE = (1 << 63, 0)  # 2^0 / 2^0 read as 1 (significand 2^63, exponent 0: 2^63 * 2^-63)
write("fuzz_products", "ones-long", bytes([0]) + product_row(4096, 0, [ONE] * 32))
write("fuzz_products", "next-to-powers", bytes([1]) + product_row(4, 0xFF, [(k * 257, 1 + k) for k in range(32)])
      + product_row(3, 0x0F, [(k * 31, 300 + k) for k in range(32)]))
write("fuzz_products", "into-subnormals", bytes([2]) + product_row(2000, 0, [((1 << 63) | k, 16300 + k) for k in range(32)])
      + product_row(17, 0, [(k, 16445) for k in range(32)]) + product_row(0, 0, [ONE] * 32))

# fuzz_answers: plan byte (two bits a read: key, number, word, UTF-8 word), then input.
KEY_, NUM, WORD, UWORD = 0, 1, 2, 3


def plan(*reads):
    p = 0
    for i, r in enumerate(reads):
        p |= r << (2 * i)
    return bytes([p])


write("fuzz_answers", "dialogue", plan(KEY_, NUM, KEY_, WORD) + b"n\n8\n\n" + KEY + b"\n")
write("fuzz_answers", "numbers", plan(NUM, NUM, NUM, NUM) + b"0\n-1\n  17 junk\n99999999999999999999\nabc\n+5\n-\n")
write("fuzz_answers", "keys", plan(KEY_, KEY_, KEY_, KEY_) + b"\n\r\n\rX\nyes\n\x1b[A\n")
write("fuzz_answers", "utf8-words", plan(UWORD, UWORD, WORD, UWORD) + "ГОРИЗОНТ\nгоризонт\nЁЖ\n€uro \xff\n".encode("utf-8", "surrogateescape"))
write("fuzz_answers", "blank-lines", plan(WORD, NUM, WORD, NUM) + b"\n\n \t\n   word tail\n\n\n7")
write("fuzz_answers", "no-final-newline", plan(KEY_, WORD, NUM, KEY_) + b"x\nalph\n12")

# fuzz_run: flags byte, then mode, key, source, alphabet, dictionary, answers.
ALPH_FILE, ALPH_OUR, DICT_HERE, DICT_NONE, DICT_BOTH, UTF8, SAME, NO_SRC, SHORT = 1, 2, 4, 8, 12, 16, 32, 64, 128
src = PLAIN[:2400]
cipher = encipher(src, KEY, ALPH)
cipher_lines = b"\n".join(cipher[i:i + 60] for i in range(0, len(cipher), 60)) + b"\n"
dictionary = b"\n".join(words8) + b"\n"


def run(name, flags, mode, key=b"", source=b"", alph=b"", dictionary=b"", answers=b""):
    write("fuzz_run", name, bytes([flags]) + SEP.join([mode, key, source, alph, dictionary, answers]))


run("encipher", ALPH_FILE, b"e", KEY, src, ALPH)
run("decipher", ALPH_FILE, b"k", KEY, cipher_lines, ALPH)
run("encipher-fallback-alphabet", ALPH_OUR, b"e", KEY, src[:400], ALPH, answers=lines("", ""))
run("encipher-no-alphabet", 0, b"e", KEY, src[:400], answers=lines(""))
run("encipher-short-alphabet", ALPH_FILE, b"e", KEY, src[:400], ALPH[:7])
# Found by fuzz_run: an alphabet that holds a line feed gave mode e a bare LF in its result.
run("encipher-alphabet-line-feed", ALPH_FILE, b"e", KEY, src[:400], b"\n\r\n" + ALPH[:29])
run("encipher-fallback-line-feed", ALPH_OUR, b"e", KEY, src[:400], b"\n\n", answers=lines("", ""))
run("key-word-refused", ALPH_FILE, b"k", "горизонт".encode("utf-8"), cipher_lines, ALPH)
run("key-word-utf8", ALPH_FILE | UTF8, b"e", "ГОРИЗОНТ".encode("utf-8"), src[:400], ALPH)
run("result-is-source", ALPH_FILE | SAME, b"e", KEY, src[:200], ALPH)
run("source-missing", ALPH_FILE | NO_SRC, b"k", KEY, b"", ALPH)
run("unknown-mode-letter", 0, b"x", KEY, src[:100], ALPH)
run("usage", 0, b"ek", KEY, src[:100], ALPH)
run("usage-short", SHORT, b"e", KEY, src[:100], ALPH)
run("break-from-dictionary", 0, b"d", b"", cipher_lines, ALPH, dictionary, lines("n", "8", "n", "", "n", "n", "n", ""))
run("break-known-key-and-alphabet", ALPH_FILE, b"d", b"", cipher_lines, ALPH, b"",
    lines("n", "8", "", KEY, "", "alph"))
run("break-utf8-typed-key", UTF8, b"d", b"", cipher_lines, b"", b"", lines("n", "8", "", "горизонт", "ГОРИЗОНТ", "n", "n", ""))
run("break-listings", DICT_HERE, b"d", b"", cipher_lines, b"", dictionary, lines("", *[""] * 16, "abc", "17", "0", "8", "n", "", "n", "", "nosuchfile", "", *[""] * 32, ""))
run("break-no-dictionary", DICT_NONE, b"d", b"", cipher_lines, b"", b"", lines("n", "8", "n"))
run("break-empty-dictionary", DICT_BOTH, b"d", b"", cipher_lines, b"", dictionary, lines("n", "8", "n", "", "n", "ГОРИЗОНТ"))
run("break-keys-after-answers-end", 0, b"d", b"", cipher_lines, b"", dictionary, lines("n", "8"))
run("break-short-source", 0, b"d", b"", cipher[:20], b"", cp("АБ\nВГ\n"), lines("n", "2", "n", "", "", cp("АБ"), "n", "n", ""))
