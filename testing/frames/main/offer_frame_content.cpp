// Linked into the executable beside the host's main(): offers the describer of the
// menus' frames to the host before the run, for --frame-content, and watches every
// movie drawn (it gathers nothing unless the run writes --frame-content). An object
// of the executable itself, so the linker keeps it.
#include "frames/FrameContent.h"
#include "menufx/RenderFX.h"
#include "osp/Host.h"

namespace {

struct OfferFrameContent
{
    OfferFrameContent()
    {
        osp::host::offerFrameDescriber(&frame_content::Describe);
        RenderFX::SetDisplayObserver(&frame_content::Observe);
    }
} s_offerFrameContent;

}  // namespace
