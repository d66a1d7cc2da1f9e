// Linked into the executable beside the host's main(): offers the scripts' pilot to
// the host before the run, which installs it when a script says "pilot on". An
// object of the executable itself, so the linker keeps it (a static library's
// unreferenced member would be dropped).
#include "osp/Host.h"
#include "pilot/ScriptPilot.h"

namespace {

struct OfferPilot
{
    OfferPilot() { osp::host::offerPilot(&ScriptPilot::Keys); }
} s_offerPilot;

}  // namespace
