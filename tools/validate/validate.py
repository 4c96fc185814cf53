#!/usr/bin/env python3
"""The validation report's command (the package vorn_validate beside this
file; --help for the options):

    VORN32_LIBRARY=build/libvorn32.so python3 tools/validate/validate.py [options]

scripts/validate.sh and the ctests validation.* run it.  It puts the vorn32
Python package of this source tree ahead on the import path (this file's
directory, which holds vorn_validate, is there already when it runs as a
script) and runs the package's command line; imported, it only sets the path,
for the tests.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Where the vorn32 Python package of this source tree lives: the one place the
# tool and its tests say so.
VORN32_PACKAGE_DIR = os.path.join(os.path.dirname(os.path.dirname(HERE)), "python")

for directory in (HERE, VORN32_PACKAGE_DIR):
    if directory not in sys.path:
        sys.path.insert(0, directory)

if __name__ == "__main__":
    from vorn_validate.__main__ import main
    sys.exit(main())
