// The opaque workspace handle of the C interface: one caller's working
// storage. Shared by the exported routines and by programs that read the
// workspace's evaluation counters (the benchmarks).
#pragma once

#include "solvers/workspace.h"

struct vorn_workspace {
    vorn::Workspace ws;
};
