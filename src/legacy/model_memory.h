// The workspace's model and the reference model's working storage.
#pragma once

#include "models/bender/eos.h"
#include "models/reference/reference.h"

namespace vorn {

// The workspace's model (the values of VORN_MODEL_*) and the reference
// model's working storage. Zero is the legacy model, so a zeroed workspace
// is on it.
struct ModelMemory {
    int model = 0;
    reference::Workset work;       // the reference model's working set
    reference::TpState state;      // the reference state of the last call (or trial)
    reference::PhaseState phase;   // a phase at a given density
    // Scratch of the legacy correlations a reference state reads (the
    // transport values) and of the legacy derived properties, apart from the
    // legacy routines' own working sets so that no legacy result depends on
    // what was evaluated here.
    AUXWRK aux;
    EOSWRK eos;
};

}  // namespace vorn
