#!/usr/bin/env python3
"""Writes the seed corpora of the LOAD and analysis fuzz targets.

Each seed is the two setting bytes of fuzz/load_input.h followed by a
measurement file: the reader's test fixtures (tests/fixtures/input/), the
project's examples (examples/), and small simulated resonators in every
input type and data format. Run it again when fixtures or examples change:

    fuzz/make_corpus.py
"""
import cmath
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
TARGETS = ["fuzz_load", "fuzz_analysis"]

# Byte 0: INPUTTYPE in bits 0-2, two ports in bit 3. Byte 1: short report,
# characteristic impedance 50 ohms.
ONE_PORT = {1: 0x01, 2: 0x02, 3: 0x03, 4: 0x04, 5: 0x05}
TWO_PORT_S2P = 0x0D
SHORT_REPORT = 0x01


def resonance(points=41, f0=10.0, ql=1000.0, k=0.5):
    """S11 of a one-port resonator near its resonance: a detuned short and a
    Q circle of diameter 2k/(1+k)."""
    d = 2 * k / (1 + k)
    for i in range(points):
        t = (i - (points - 1) / 2) * 6.0 / ql / (points - 1)
        s = -1 + d / (1 + 2j * ql * t)
        yield f0 * (1 + t), s


def number(x):
    return f"{x:.7e}"


def plain(points):
    return "".join(f"{number(f)} {number(s.real)} {number(s.imag)}\n" for f, s in points)


def impedance(points, rc=50.0):
    lines = []
    for f, s in points:
        z = rc * (1 + s) / (1 - s)
        lines.append(f"{number(f)}\t{number(z.real)}\t{number(z.imag)}\n")
    return "".join(lines)


def touchstone(points, fmt):
    lines = [f"! simulated resonator\n# GHZ S {fmt} R 50\n"]
    for f, s in points:
        if fmt == "MA":
            a, b = abs(s), math.degrees(cmath.phase(s))
        elif fmt == "DB":
            a, b = 20 * math.log10(abs(s)), math.degrees(cmath.phase(s))
        else:
            a, b = s.real, s.imag
        lines.append(f"{f:.9f} {number(a)} {number(b)}\n")
    return "".join(lines)


def two_port():
    lines = ["! simulated two-port resonator\n# GHZ S RI R 50\n"]
    for (f, s11), (_, s22) in zip(resonance(k=0.5), resonance(k=0.3)):
        lines.append(f"{f:.9f} {number(s11.real)} {number(s11.imag)} 0.01 0 0.01 0 "
                     f"{number(s22.real)} {number(s22.imag)}\n")
    return "".join(lines)


def seeds():
    points = list(resonance())
    yield "sim_plain", ONE_PORT[1], plain(points)
    yield "sim_impedance", ONE_PORT[2], impedance(points)
    yield "sim_lotus", ONE_PORT[3], '"HP 8753"\n"S11"\n"f re im"\n' + impedance(points)
    for fmt in ("RI", "MA", "DB"):
        yield f"sim_touchstone_{fmt.lower()}", ONE_PORT[4], touchstone(points, fmt)
    yield "sim_two_port", TWO_PORT_S2P, two_port()
    yield "sim_two_files", ONE_PORT[1] | 0x08, plain(points) + "\f" + plain(resonance(k=0.3))
    yield "sim_retry", ONE_PORT[1] | 0x40, "1 2 abc\n"
    yield "sim_two_data_sets", ONE_PORT[4] | 0x80, touchstone(points, "RI")
    # At the capacity of a port, and one point beyond it.
    yield "sim_1610_points", ONE_PORT[1], "".join(f"{i} 0 0\n" for i in range(1610))
    yield "sim_1611_points", ONE_PORT[1], "".join(f"{i} 0 0\n" for i in range(1611))

    for folder in ("tests/fixtures/input", "tests/fixtures/e2e", "examples"):
        for path in sorted((ROOT / folder).glob("*")):
            if not path.is_file() or path.suffix.lower() not in (".txt", ".prn", ".s1p", ".s2p"):
                continue
            text = path.read_bytes().decode("latin-1")
            suffix = path.suffix.lower()
            if suffix == ".s1p":
                settings = [ONE_PORT[4]]
            elif suffix == ".s2p":
                settings = [ONE_PORT[5], TWO_PORT_S2P]
            elif suffix == ".prn":
                settings = [ONE_PORT[3]]
            elif "imped" in path.stem or "zin" in path.stem:
                settings = [ONE_PORT[2]]
            else:
                settings = [ONE_PORT[1]]
            for s in settings:
                yield f"{folder.replace('/', '_')}_{path.name}_{s:02x}", s, text


def main():
    for target in TARGETS:
        folder = ROOT / "fuzz" / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, settings, text in seeds():
            data = bytes([settings, SHORT_REPORT]) + text.encode("latin-1")
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
