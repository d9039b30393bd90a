#!/usr/bin/env python3
"""Slow, plain reference of the LZHUF encoder (and decoder) used by "-zm1-".

Every step follows the published LZHUF algorithm literally, with its
constants: LZSS over a 4096-byte ring with binary match trees (nearer
occurrence wins a tie of equal length), one adaptive Huffman tree over 314
symbols rebuilt when the root reaches 0x8000, a fixed prefix code for the
upper 6 bits of a match position, and a bit writer that completes the last
partial byte with zero bits.  Nothing here is tuned for speed; it exists to
check the C++ codec byte for byte.

The ring buffer starts with blanks in positions 0 .. N-F-1 and zero bytes in
the rest (the look-ahead area and the mirrored tail), as in the published
program where the buffer is static storage.  Bytes in the look-ahead beyond
the end of the input are still compared by the match trees, so this initial
content decides some tie choices of inputs shorter than about 120 bytes.

Usage:
  reference_lzhuf.py encode IN OUT     write the packed stream of IN to OUT
  reference_lzhuf.py decode IN SIZE OUT
  reference_lzhuf.py selftest          check the reference against itself
  reference_lzhuf.py compare PACKER    compare with the C++ codec (lzhuf_pack)
"""

import os
import random
import subprocess
import sys
import tempfile

N = 4096
F = 60
THRESHOLD = 2
N_CHAR = 256 - THRESHOLD + F          # 314
T = N_CHAR * 2 - 1                    # 627
R = T - 1                             # 626
MAX_FREQ = 0x8000
NIL = N

# Position code: canonical prefix code for the upper 6 bits of a position.
P_LEN = [3] + [4] * 3 + [5] * 8 + [6] * 12 + [7] * 24 + [8] * 16
assert len(P_LEN) == 64


def _canonical_codes(lengths):
    codes = []
    code = 0
    prev_len = lengths[0]
    for i, length in enumerate(lengths):
        if i > 0:
            code += 1
            code <<= (length - prev_len)
        codes.append(code)
        prev_len = length
    return codes


P_CODE = _canonical_codes(P_LEN)
assert (P_CODE[0], P_LEN[0]) == (0b000, 3)
assert (P_CODE[1], P_LEN[1]) == (0b0010, 4)
assert (P_CODE[4], P_LEN[4]) == (0b01010, 5)
assert (P_CODE[63], P_LEN[63]) == (0b11111111, 8)


class Huffman:
    """The adaptive Huffman tree shared by encoder and decoder."""

    def __init__(self):
        self.freq = [0] * (T + 1)
        self.prnt = [0] * (T + N_CHAR)
        self.son = [0] * T
        for i in range(N_CHAR):
            self.freq[i] = 1
            self.son[i] = i + T
            self.prnt[i + T] = i
        i = 0
        j = N_CHAR
        while j <= R:
            self.freq[j] = self.freq[i] + self.freq[i + 1]
            self.son[j] = i
            self.prnt[i] = j
            self.prnt[i + 1] = j
            i += 2
            j += 1
        self.freq[T] = 0xFFFF
        self.prnt[R] = 0
        self.rebuilds = 0

    def reconst(self):
        freq, son, prnt = self.freq, self.son, self.prnt
        self.rebuilds += 1
        # (1) collect the leaves at the front, halving their counts
        j = 0
        for i in range(T):
            if son[i] >= T:
                freq[j] = (freq[i] + 1) // 2
                son[j] = son[i]
                j += 1
        # (2) rebuild the internal nodes, keeping freq sorted
        i = 0
        j = N_CHAR
        while j < T:
            f = freq[i] + freq[i + 1]
            k = j - 1
            while f < freq[k]:
                k -= 1
            k += 1
            # shift entries k .. j-1 up by one
            for m in range(j, k, -1):
                freq[m] = freq[m - 1]
                son[m] = son[m - 1]
            freq[k] = f
            son[k] = i
            i += 2
            j += 1
        # (3) parent links
        for i in range(T):
            k = son[i]
            if k >= T:
                prnt[k] = i
            else:
                prnt[k] = i
                prnt[k + 1] = i

    def update(self, c):
        freq, son, prnt = self.freq, self.son, self.prnt
        if freq[R] == MAX_FREQ:
            self.reconst()
        c = prnt[c + T]
        while True:
            freq[c] += 1
            k = freq[c]
            if k > freq[c + 1]:
                l = c + 1
                while k > freq[l + 1]:
                    l += 1
                # swap nodes c and l
                freq[c] = freq[l]
                freq[l] = k
                i = son[c]
                prnt[i] = l
                if i < T:
                    prnt[i + 1] = l
                j = son[l]
                son[l] = i
                prnt[j] = c
                if j < T:
                    prnt[j + 1] = c
                son[c] = j
                c = l
            c = prnt[c]
            if c == 0:
                break

    def code_bits(self, c):
        """Bits of symbol c, root first."""
        bits = []
        k = self.prnt[c + T]
        while True:
            bits.append(k & 1)
            k = self.prnt[k]
            if k == R:
                break
        bits.reverse()
        return bits


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, bits):
        for b in bits:
            self.acc = (self.acc << 1) | b
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                self.acc = 0
                self.count = 0

    def put_value(self, value, length):
        self.put([(value >> (length - 1 - i)) & 1 for i in range(length)])

    def finish(self):
        if self.count:
            self.out.append((self.acc << (8 - self.count)) & 0xFF)
            self.acc = 0
            self.count = 0
        return bytes(self.out)


class Encoder:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.ring = bytearray(N + F - 1)          # zero bytes
        for i in range(N - F):
            self.ring[i] = 0x20
        self.lson = [NIL] * (N + 1)
        self.rson = [NIL] * (N + 257)
        self.dad = [NIL] * (N + 1)
        self.match_length = 0
        self.match_position = 0
        self.huff = Huffman()
        self.bits = BitWriter()
        self.symbols = []                        # (kind, value) for tests

    def next_byte(self):
        if self.pos >= len(self.data):
            return None
        b = self.data[self.pos]
        self.pos += 1
        return b

    def insert_node(self, r):
        ring, lson, rson, dad = self.ring, self.lson, self.rson, self.dad
        cmp = 1
        p = N + 1 + ring[r]
        rson[r] = NIL
        lson[r] = NIL
        self.match_length = 0
        while True:
            if cmp >= 0:
                if rson[p] != NIL:
                    p = rson[p]
                else:
                    rson[p] = r
                    dad[r] = p
                    return
            else:
                if lson[p] != NIL:
                    p = lson[p]
                else:
                    lson[p] = r
                    dad[r] = p
                    return
            # count equal leading bytes (the first one is equal by the root)
            i = 1
            cmp = 0
            while i < F:
                cmp = ring[r + i] - ring[p + i]
                if cmp != 0:
                    break
                i += 1
            dist = ((r - p) & (N - 1)) - 1
            if i > self.match_length:
                self.match_length = i
                self.match_position = dist
            elif i == self.match_length and dist < self.match_position:
                self.match_position = dist
            if i >= F:
                break
        # node r replaces node p
        dad[r] = dad[p]
        lson[r] = lson[p]
        rson[r] = rson[p]
        dad[lson[p]] = r
        dad[rson[p]] = r
        if rson[dad[p]] == p:
            rson[dad[p]] = r
        else:
            lson[dad[p]] = r
        dad[p] = NIL

    def delete_node(self, p):
        lson, rson, dad = self.lson, self.rson, self.dad
        if dad[p] == NIL:
            return
        if rson[p] == NIL:
            q = lson[p]
        elif lson[p] == NIL:
            q = rson[p]
        else:
            q = lson[p]
            if rson[q] != NIL:
                while rson[q] != NIL:
                    q = rson[q]
                rson[dad[q]] = lson[q]
                dad[lson[q]] = dad[q]
                lson[q] = lson[p]
                dad[lson[p]] = q
            rson[q] = rson[p]
            dad[rson[p]] = q
        dad[q] = dad[p]
        if rson[dad[p]] == p:
            rson[dad[p]] = q
        else:
            lson[dad[p]] = q
        dad[p] = NIL

    def encode_char(self, c):
        self.bits.put(self.huff.code_bits(c))
        self.huff.update(c)

    def encode_position(self, p):
        hi = p >> 6
        self.bits.put_value(P_CODE[hi], P_LEN[hi])
        self.bits.put_value(p & 0x3F, 6)

    def encode(self):
        if len(self.data) == 0:
            return b""
        ring = self.ring
        s = 0
        r = N - F
        length = 0
        while length < F:
            c = self.next_byte()
            if c is None:
                break
            ring[r + length] = c
            length += 1
        for i in range(1, F + 1):
            self.insert_node(r - i)
        self.insert_node(r)
        while length > 0:
            if self.match_length > length:
                self.match_length = length
            if self.match_length <= THRESHOLD:
                self.match_length = 1
                self.symbols.append(("lit", ring[r]))
                self.encode_char(ring[r])
            else:
                self.symbols.append(("match", self.match_length,
                                     self.match_position))
                self.encode_char(255 - THRESHOLD + self.match_length)
                self.encode_position(self.match_position)
            last = self.match_length
            i = 0
            while i < last:
                c = self.next_byte()
                if c is None:
                    break
                self.delete_node(s)
                ring[s] = c
                if s < F - 1:
                    ring[s + N] = c
                s = (s + 1) & (N - 1)
                r = (r + 1) & (N - 1)
                self.insert_node(r)
                i += 1
            while i < last:
                i += 1
                self.delete_node(s)
                s = (s + 1) & (N - 1)
                r = (r + 1) & (N - 1)
                length -= 1
                if length:
                    self.insert_node(r)
        return self.bits.finish()


def encode(data):
    return Encoder(bytes(data)).encode()


def decode(packed, size):
    """Decoder of the same stream, zero bits after the end of the input."""
    huff = Huffman()
    ring = bytearray(N + F - 1)
    for i in range(N - F):
        ring[i] = 0x20
    r = N - F
    out = bytearray()
    bitpos = 0

    def bit():
        nonlocal bitpos
        byte = bitpos >> 3
        b = 0
        if byte < len(packed):
            b = (packed[byte] >> (7 - (bitpos & 7))) & 1
        bitpos += 1
        return b

    def bits(n):
        v = 0
        for _ in range(n):
            v = (v << 1) | bit()
        return v

    # the decoding table of the position code, from the code itself
    by_prefix = {}
    for v in range(64):
        by_prefix[(P_LEN[v], P_CODE[v])] = v

    while len(out) < size:
        c = huff.son[R]
        while c < T:
            c = huff.son[c + bit()]
        c -= T
        huff.update(c)
        if c < 256:
            out.append(c)
            ring[r] = c
            r = (r + 1) & (N - 1)
        else:
            code = 0
            length = 0
            while True:
                code = (code << 1) | bit()
                length += 1
                if (length, code) in by_prefix:
                    break
                if length > 8:
                    raise ValueError("bad position code")
            p = (by_prefix[(length, code)] << 6) | bits(6)
            start = (r - p - 1) & (N - 1)
            for k in range(c - 253):
                b = ring[(start + k) & (N - 1)]
                out.append(b)
                ring[r] = b
                r = (r + 1) & (N - 1)
    return bytes(out[:size])


def selftest():
    assert encode(b"") == b""
    one = encode(b"A")
    assert len(one) == 2, one
    assert decode(one, 1) == b"A"
    e = Encoder(b"A" * 10000)
    packed = e.encode()
    assert e.symbols[0] == ("lit", 0x41), e.symbols[0]
    matches = e.symbols[1:]
    assert all(m[0] == "match" and m[2] == 0 for m in matches)
    assert [m[1] for m in matches] == [60] * 166 + [39], matches[-3:]
    assert decode(packed, 10000) == b"A" * 10000
    # initial code lengths: symbols 0..115 have 9 bits, 116..313 have 8
    h = Huffman()
    assert all(len(h.code_bits(c)) == 9 for c in range(116))
    assert all(len(h.code_bits(c)) == 8 for c in range(116, N_CHAR))
    print("selftest ok")


def comparison_inputs():
    """(name, data) pairs that exercise every rule of the encoder."""
    rng = random.Random(1995)
    letters = b"etaoinshrdlucmfwypvbgkjqxz      ,.\r\n"
    words = [b"begin", b"end;", b"procedure", b"var", b"Integer", b"if",
             b"then", b"else", b"while", b"do", b"WriteLn(", b"Crc", b":=",
             b"Table[", b"]", b"Index", b"Count", b"Buffer", b"\r\n  "]
    source = bytearray()
    while len(source) < 30000:
        source += rng.choice(words) + b" "
        if rng.random() < 0.1:
            source += str(rng.randrange(100000)).encode()
    cases = [
        ("empty", b""),
        ("one byte", b"A"),
        ("one zero byte", b"\0"),
        ("10000 A", b"A" * 10000),
        ("blanks like the initial window", b" " * 5000),
        ("zeros like the initial look-ahead", b"\0" * 3000),
        ("short zeros", b"\0" * 70),
        ("ab run", b"ab" * 2000),
        ("ties on the search path", b"XYZ1aXYZ2bXYZ3"),
        ("ties off the search path", b"XYZ12XYZ34XYZ"),
        ("short repeats ending in the look-ahead", b"abcabcabcabcab\0\0"),
        ("100 bytes ending in stale window bytes",
         bytes(rng.choice(b"ab\0 ") for _ in range(100))),
        ("118 bytes", bytes(rng.choice(b"xy") for _ in range(118))),
        # Short inputs whose matches depend on the look-ahead starting as
        # zero bytes, and on the strings inserted before the first one.
        ("look-ahead start content 1", b"aa  a   "),
        ("look-ahead start content 2",
         b"\0\0 \0\0\0\0\0 \0  \0\0\0\0 \0\0\0\0 \0\0  \0\0\0\0"),
        ("matches into the blank window", b"aa  a "),
        ("every byte value", bytes(range(256))),
        ("every byte value three times", bytes(range(256)) * 3),
        ("every byte value, up and down", bytes(range(256)) + bytes(range(255, -1, -1))),
        ("one block exactly", bytes(rng.choice(b"abc") for _ in range(4096))),
        ("random bytes", bytes(rng.randrange(256) for _ in range(40000))),
        ("source-like text", bytes(source)),
        ("letters long enough to rebuild the tree",
         bytes(rng.choice(letters) for _ in range(50000))),
    ]
    return cases


def compare(packer):
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw")
        cpp = os.path.join(tmp, "cpp")
        ref = os.path.join(tmp, "ref")
        back = os.path.join(tmp, "back")
        for name, data in comparison_inputs():
            enc = Encoder(data)
            want = enc.encode()
            with open(raw, "wb") as f:
                f.write(data)
            with open(ref, "wb") as f:
                f.write(want)
            subprocess.run([packer, "encode", raw, cpp], check=True)
            with open(cpp, "rb") as f:
                got = f.read()
            problem = None
            if got != want:
                at = next((i for i in range(min(len(got), len(want)))
                           if got[i] != want[i]), min(len(got), len(want)))
                problem = ("C++ stream differs at byte %d (C++ %d bytes, "
                           "reference %d)" % (at, len(got), len(want)))
            elif decode(want, len(data)) != data:
                problem = "reference stream does not decode with the reference"
            else:
                subprocess.run([packer, "decode", ref, str(len(data)), back],
                               check=True)
                with open(back, "rb") as f:
                    if f.read() != data:
                        problem = "C++ decoder does not restore the reference stream"
            if name.startswith("letters") and enc.huff.rebuilds == 0:
                problem = "input too short to rebuild the tree"
            status = "ok  " if problem is None else "FAIL"
            print("%s %-45s %6d -> %6d bytes, %d rebuilds%s" % (
                status, name, len(data), len(want), enc.huff.rebuilds,
                "" if problem is None else ": " + problem))
            if problem is not None:
                failures += 1
        # Any bit string is a stream: random bytes decode to something, and
        # both decoders must produce the same bytes from them.
        rng = random.Random(7)
        for n in range(4):
            packed = bytes(rng.randrange(256) for _ in range(3000))
            size = 4000 + 1000 * n
            with open(ref, "wb") as f:
                f.write(packed)
            subprocess.run([packer, "decode", ref, str(size), back], check=True)
            with open(back, "rb") as f:
                got = f.read()
            same = got == decode(packed, size)
            print("%s random stream %d decoded to %d bytes" % (
                "ok  " if same else "FAIL", n, size))
            if not same:
                failures += 1
    return failures


def main(argv):
    if len(argv) >= 2 and argv[1] == "selftest":
        selftest()
        return 0
    if len(argv) == 3 and argv[1] == "compare":
        selftest()
        return 1 if compare(argv[2]) else 0
    if len(argv) == 4 and argv[1] == "encode":
        with open(argv[2], "rb") as f:
            data = f.read()
        with open(argv[3], "wb") as f:
            f.write(encode(data))
        return 0
    if len(argv) == 5 and argv[1] == "decode":
        with open(argv[2], "rb") as f:
            packed = f.read()
        with open(argv[4], "wb") as f:
            f.write(decode(packed, int(argv[3])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
