/*
 * Gives a new texture its lower-case name, a hash of that name and default sampling settings.
 */
#include "video/ITexture.h"

namespace engine
{
namespace video
{

namespace
{
// FNV-1a over the name's bytes.
uint32_t KeyOf(const core::stringc& name)
{
	uint32_t h = 2166136261u;
	for (unsigned i = 0; i < name.size(); ++i) {
		h ^= static_cast<unsigned char>(name[i]);
		h *= 16777619u;
	}
	return h;
}
} // namespace

ITexture::ITexture(const char* name)
    : Name(name),
      MinFilter(ETFT_LINEAR),
      MagFilter(ETFT_LINEAR),
      WrapS(ETC_REPEAT),
      WrapT(ETC_REPEAT),
      Flags(ETF_PARAMETERS_DIRTY)
{
	// Must come before the hash, so that "Wall.PNG" and "wall.png" get the same key.
	Name.make_lower();
	NameKey = KeyOf(Name);
}

} // namespace video
} // namespace engine
