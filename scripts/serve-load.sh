#!/usr/bin/env bash
# The full load test of vorn serve on loopback: 20 000 requests from 16
# clients, each on its own keep-alive connection (states over a grid, saturation
# points, one bad request in ten), against a server started on a free port.
# Prints requests per second, the latency percentiles and the server's memory
# before and after; fails on any unexpected reply or memory growth. ctest runs
# a shorter one (cli.serve.load).
#
#   scripts/serve-load.sh [--requests N] [--clients C] [--workers W]
# Builds build/ first when its programs are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/vorn ] || [ ! -x build/tools/serve_load ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vorn serve_load
fi
exec build/tools/serve_load --vorn build/vorn --requests 20000 --clients 16 "$@"
