"""Runs test modules with unittest, as ctest does (bindings/python/CMakeLists.txt):

    python3 run_tests.py test_numpy [test_state ...]

A skipped test is never silent: the run exits with 77, which ctest reports
as skipped, and under CI=true (where every dependency is installed) a skip
is a failure (exit 1).
"""

import os
import sys
import unittest

EXIT_SKIPPED = 77


def main(names):
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        return 1
    if result.skipped:
        print("%d test(s) skipped (interpreter %s):" % (len(result.skipped), sys.executable))
        for test, reason in result.skipped:
            print("  %s: %s" % (test.id(), reason))
        if os.environ.get("CI") == "true":
            print("FAILED: under CI=true a test may not be skipped")
            return 1
        return EXIT_SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
