/*
 * Holds counted references to a texture and to the driver used to look one up by name. Both are
 * grabbed in the constructor and dropped in the destructor, and either may be null.
 */
#include "io/CTextureAttribute.h"

#include <cstring>
#include <utility>

#include "attributeText.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace io
{

CTextureAttribute::CTextureAttribute(const char* name, video::ITexture* value, video::IVideoDriver* driver)
    : TextureRef(value), VideoDriver(driver)
{
	AttrName = name;
	if (TextureRef)
		TextureRef->grab();
	if (VideoDriver)
		VideoDriver->grab();
}

CTextureAttribute::~CTextureAttribute()
{
	if (TextureRef)
		TextureRef->drop();
	if (VideoDriver)
		VideoDriver->drop();
}

void CTextureAttribute::setTexture(video::ITexture* value)
{
	// Grabbing before dropping matters when value is the texture already held: dropping first
	// could release its last reference.
	if (value)
		value->grab();
	if (TextureRef)
		TextureRef->drop();
	TextureRef = value;
}

core::stringc CTextureAttribute::getString() const { return TextureRef ? TextureRef->getName() : core::stringc(); }

core::stringw CTextureAttribute::getStringW() const { return attrtext::widen(getString()); }

// The caller's buffer must have room for the name and its closing zero.
void CTextureAttribute::getString(char* out) const
{
	if (!out)
		return;
	const core::stringc name = getString();
	std::memcpy(out, name.c_str(), name.size() + 1);
}

void CTextureAttribute::setString(const char* text)
{
	// Without a driver the current texture stays, even for an empty name, which otherwise clears
	// it.
	if (!VideoDriver)
		return;
	if (!text || !*text) {
		setTexture(0);
		return;
	}
	setTexture(VideoDriver->getTexture(text));
}

} // end namespace io
} // end namespace engine
