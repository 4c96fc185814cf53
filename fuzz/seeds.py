"""Writes the fuzzer's seed corpus: realistic states of every routine."""
import struct
import sys

ROUTINES = {"htvn": 0, "thvn": 1, "tsvn": 2, "tlvn": 3, "plvn": 4, "bubble": 5, "dew": 6}
AIR = (0.7812, 0.0093, 0.2095)


def raw(routine, comp, a, b=0.0):
    return bytes([ROUTINES[routine]]) + struct.pack("<5d", *comp, a, b)


SEEDS = [
    raw("htvn", AIR, 101325.0, 70.0),      # liquid
    raw("htvn", AIR, 101325.0, 80.0),      # two-phase
    raw("htvn", AIR, 101325.0, 300.0),     # vapour
    raw("htvn", AIR, 1500000.0, 112.0),    # at the lower blend limit
    raw("htvn", AIR, 2500000.0, 122.0),    # at the upper blend limit
    raw("htvn", AIR, 3700000.0, 132.0),    # near the critical region
    raw("htvn", (1.0, 0.0, 0.0), 101325.0, 77.3),
    raw("thvn", AIR, 101325.0, 3000.0),
    raw("thvn", AIR, 2000000.0, 4000.0),
    raw("tsvn", AIR, 101325.0, -29.6),
    raw("tsvn", AIR, 3000000.0, -40.0),
    raw("tlvn", AIR, 101325.0, 1.0),
    raw("tlvn", AIR, 3000000.0, 0.0),
    raw("plvn", AIR, 100.0, 1.0),
    raw("plvn", (0.0, 0.0, 1.0), 120.0, 0.0),
    raw("bubble", AIR, 101325.0),
    raw("dew", (0.5, 0.0, 0.5), 500000.0),
]

for i, seed in enumerate(SEEDS):
    with open(f"{sys.argv[1]}/seed{i:02d}", "wb") as f:
        f.write(seed)
    # the same state in structured mode as well
    with open(f"{sys.argv[1]}/structured{i:02d}", "wb") as f:
        f.write(bytes([seed[0] | 8]) + bytes(range(i, i + 10)))
