#include "video/ITexture.h"

namespace engine
{
namespace video
{

namespace
{
// Counts every texture made in this run; 0 is left for "no texture".
uint32_t s_NextSequence = 1;
} // namespace

ITexture::ITexture(const char* name)
    : Name(name),
      MinFilter(ETFT_LINEAR),
      MagFilter(ETFT_LINEAR),
      WrapS(ETC_REPEAT),
      WrapT(ETC_REPEAT),
      Flags(ETF_PARAMETERS_DIRTY),
      Sequence(s_NextSequence++)
{
	Name.make_lower();
}

ITexture::ITexture(const char* name, SearchKeyTag)
    : Name(name),
      MinFilter(ETFT_LINEAR),
      MagFilter(ETFT_LINEAR),
      WrapS(ETC_REPEAT),
      WrapT(ETC_REPEAT),
      Flags(ETF_PARAMETERS_DIRTY),
      Sequence(0)
{
	Name.make_lower();
}

} // namespace video
} // namespace engine
