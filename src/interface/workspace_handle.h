// The opaque workspace handle of the C interface: one caller's working
// storage. Shared by the exported routines and by programs that read the
// workspace's evaluation counters (the benchmarks).
#pragma once

#include <cstdint>

#include "legacy/workspace.h"
#include "models/reference/saturation.h"

struct vorn_workspace {
    // origin tells vorn_workspace_destroy whether it may free the handle:
    // kCreated for vorn_workspace_create, 0 for caller-owned memory set up by
    // vorn_workspace_init. vorn_workspace_reset leaves it as it is.
    static constexpr uint32_t kCreated = 0x43524541u;
    vorn::Workspace ws;
    // vorn_envelope's line as traced, before it is handed to the caller
    vorn::reference::Envelope envelope;
    uint32_t origin = 0;
};
