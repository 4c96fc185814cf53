// The exported C interface: the legacy routines on one static workspace.
#include "vorn32.h"

#include "solvers/workspace.h"

namespace {
vorn::Workspace g_workspace;  // the library's static working storage, zero at load
}  // namespace

extern "C" {
}  // extern "C"
