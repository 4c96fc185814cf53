"""The textbook states (tests/data/textbook_states.csv) through the package
with its defaults: no warning but the table's expected ones (the model's
known inaccuracies) from a single call nor in a batch, the saturation points
from the Newton routines."""

import csv
import os
import unittest
import warnings

from support import SOURCE_ROOT, vorn32

TABLE = os.path.join(SOURCE_ROOT, "tests", "data", "textbook_states.csv")


def textbook_states():
    with open(TABLE, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    for row in rows:
        row["z"] = tuple(float(row[c]) for c in ("N2", "Ar", "O2"))
        row["expected"] = tuple(w for w in row["warnings"].split(";") if w)
    return rows


def single(row):
    if row["routine"] == "state":
        return vorn32.state(row["z"], float(row["P"]), float(row["T"]))
    if row["routine"] == "tsat":
        return vorn32.saturation_temperature(row["z"], float(row["P"]), row["kind"])
    return vorn32.saturation_pressure(row["z"], float(row["T"]), row["kind"])


class TextbookStates(unittest.TestCase):
    def test_no_warning_with_the_defaults(self):
        rows = textbook_states()
        self.assertGreaterEqual(len(rows), 19)
        legacy_flagged = 0
        for row in rows:
            with self.subTest(name=row["name"], kind=row["kind"]):
                with warnings.catch_warnings(record=True) as caught:
                    warnings.simplefilter("always", vorn32.VornWarning)
                    s = single(row)
                self.assertEqual(s.warnings, row["expected"])
                self.assertEqual(len(caught), 1 if row["expected"] else 0)
                self.assertEqual(bool(row["expected"]), bool(row["reason"]))
                self.assertEqual(s.routine, {"tsat": "tsat", "psat": "psat"}.get(row["routine"], "htvn"))
                if row["routine"] != "state":
                    with warnings.catch_warnings():
                        warnings.simplefilter("ignore", vorn32.VornWarning)
                        call = (vorn32.saturation_temperature if row["routine"] == "tsat"
                                else vorn32.saturation_pressure)
                        given = float(row["P"] if row["routine"] == "tsat" else row["T"])
                        legacy = call(row["z"], given, row["kind"], method="legacy").warnings
                        legacy_flagged += len(legacy) > len(row["expected"])
        self.assertGreaterEqual(legacy_flagged, 10)  # what the legacy searches say of the same points
        for routine, batch, given in (("tsat", vorn32.saturation_temperature_batch, "P"),
                                      ("psat", vorn32.saturation_pressure_batch, "T"),
                                      ("state", None, None)):
            for kind in ("bubble", "dew"):
                mine = [r for r in rows if r["routine"] == routine and r["kind"] in (kind, "")]
                if routine == "state":
                    if kind == "dew":
                        continue
                    b = vorn32.state_batch([r["z"] for r in mine], [float(r["P"]) for r in mine],
                                           [float(r["T"]) for r in mine])
                else:
                    b = batch([r["z"] for r in mine], [float(r[given]) for r in mine], kind)
                with self.subTest(routine=routine, kind=kind):
                    self.assertTrue(mine)
                    self.assertEqual([vorn32.warning_names(w) for w in b.warnings], [r["expected"] for r in mine])


if __name__ == "__main__":
    unittest.main()
