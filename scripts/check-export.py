#!/usr/bin/env python3
"""Reads a comma-delimited profile export (.prn) the way a notebook does and compares it with the
values it should hold.

    check-export.py FILE.prn EXPECTED

EXPECTED holds one point a line: time, real and imaginary part, separated by blanks, in full
precision. Exit status 0 when every value matches to the file's six decimals, 1 otherwise (the
first difference is printed), 2 on bad arguments.
"""
import sys

import numpy


def main(argv):
    if len(argv) != 3:
        print("usage: check-export.py FILE.prn EXPECTED", file=sys.stderr)
        return 2
    got = numpy.loadtxt(argv[1], delimiter=",", skiprows=2, ndmin=2)
    want = numpy.loadtxt(argv[2], ndmin=2)
    if got.shape != want.shape:
        print(f"expected {want.shape[0]} points of 3 columns, read {got.shape}")
        return 1
    # Six decimals of the mantissa: half a unit of the last one, relative.
    close = numpy.isclose(got, want, rtol=5e-7, atol=0.0)
    if not close.all():
        row, col = numpy.argwhere(~close)[0]
        print(f"point {row} column {col}: read {got[row, col]!r}, expected {want[row, col]!r}")
        return 1
    print(f"{got.shape[0]} points match")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
