// All working storage of the library in one place. The exported legacy
// routines share one static instance; the workspace API lets callers own
// theirs. A zero-initialised Workspace is the at-load state.
#pragma once

#include "models/bender/eos.h"
#include "legacy/flash.h"
#include "legacy/model_memory.h"
#include "legacy/plvn.h"
#include "legacy/thvn.h"
#include "legacy/tlvn.h"
#include "legacy/tpstat.h"

namespace vorn {

struct Workspace {
    EOSWRK eos;          // equation-of-state working set at the last EOSSET
    AUXWRK aux;          // auxiliary constants, HIG/SIG/CPIG at the last IDGAS
    FlashMemory flash;   // f0, f1, f_trial, the RootSearch, K_E, K_M, kept between calls
    TpState htvn;        // HTVN's per-phase values, kept from its previous call
    ThvnMemory thvn;
    TsvnMemory tsvn;
    TlvnMemory tlvn;
    PlvnMemory plvn;
    ModelMemory model;   // the model chosen (kept by a reset) and the reference model's memory
};

}  // namespace vorn
