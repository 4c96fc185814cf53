"""Writes the fuzzers' seed corpus: realistic states of every routine, alone,
in sequences (history), as batches (entry mode) and with NULL arguments
(fresh mode). The layout is described in fuzz_exports.cpp."""
import struct
import sys

ROUTINES = {"htvn": 0, "thvn": 1, "tsvn": 2, "tlvn": 3, "plvn": 4, "bubble": 5, "dew": 6,
            "pq": 7, "tq": 8, "tsat": 9, "psat": 10, "ph": 11, "ps": 12}
AIR = (0.7812, 0.0093, 0.2095)
STRUCTURED, BATCH = 8, 16


def header(routine, flags=0):
    """The header byte of a call: the routine's number in bits 0-2 and 7."""
    n = ROUTINES[routine]
    return (n & 7) | ((n >> 3) << 7) | flags


def raw(routine, comp, a, b=0.0, flags=0):
    """One call: header byte, then five doubles."""
    return bytes([header(routine, flags)]) + struct.pack("<5d", *comp, a, b)


CALLS = [
    raw("htvn", AIR, 101325.0, 70.0),      # liquid
    raw("htvn", AIR, 101325.0, 80.0),      # two-phase
    raw("htvn", AIR, 101325.0, 300.0),     # vapour
    raw("htvn", AIR, 1500000.0, 112.0),    # at the lower blend limit
    raw("htvn", AIR, 2500000.0, 122.0),    # at the upper blend limit
    raw("htvn", AIR, 3700000.0, 132.0),    # near the critical region
    raw("htvn", (1.0, 0.0, 0.0), 101325.0, 77.3),
    raw("htvn", (0.0, 0.0, 1.0), 1e9, 43.0),  # an extreme state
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
    raw("pq", AIR, 101325.0, 0.5),
    raw("pq", AIR, 101325.0, 0.0),         # the flash's bubble boundary
    raw("pq", (1.0, 0.0, 0.0), 101325.0, 0.3),  # one component: the lever split
    raw("tq", AIR, 90.0, 0.7),
    raw("tq", AIR, 80.0, 1.0),             # the flash's dew boundary
    raw("tsat", AIR, 101325.0, 1.0),
    raw("tsat", AIR, 3000000.0, 0.0),      # equation-of-state K-values
    raw("psat", AIR, 80.0, 1.0),
    raw("psat", (0.0, 0.0, 1.0), 120.0, 0.0),
    raw("ph", AIR, 101325.0, -3000.0),
    raw("ph", (1.0, 0.0, 0.0), 101325.0, 0.0),  # at the boiling jump
    raw("ps", AIR, 101325.0, -29.6),
    raw("ps", AIR, 3000000.0, -40.0),
]


def write(directory, name, data):
    with open(f"{directory}/{name}", "wb") as f:
        f.write(data)


def main(directory):
    for i, call in enumerate(CALLS):
        setup = bytes([i % 16])  # record contents and status passed in
        write(directory, f"seed{i:02d}", setup + call)
        # the same routine in structured mode
        write(directory, f"structured{i:02d}",
              setup + bytes([call[0] | STRUCTURED]) + bytes(range(i, i + 10)))
        # the call after the extreme state, and as a batch with the next state
        write(directory, f"after{i:02d}", setup + CALLS[7] + call)
        nxt = CALLS[(i + 1) % len(CALLS)]
        write(directory, f"batch{i:02d}",
              setup + bytes([call[0] | BATCH | ((i % 4) << 5)]) + call[1:] + nxt)
    # each pointer argument NULL in turn (fresh mode); records laid over a
    # batch's inputs, and each array of a batch NULL in turn (entry mode)
    for null in range(1, 7):
        for k in (0, 12, 16, 18, 23, 27):
            write(directory, f"null{null}-{k:02d}", bytes([null << 4]) + CALLS[k])
    write(directory, "overlap", bytes([16]) + bytes([CALLS[1][0] | BATCH]) + CALLS[1][1:] + CALLS[2])
    for null in range(1, 6):
        for k in (0, 18, 23):
            write(directory, f"nullarray{null}-{k:02d}",
                  bytes([null << 5]) + bytes([CALLS[k][0] | BATCH]) + CALLS[k][1:] + CALLS[k + 1])


if __name__ == "__main__":
    main(sys.argv[1])
