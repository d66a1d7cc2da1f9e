#ifndef ENGINE_IO_CTEXTUREATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CTEXTUREATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // end namespace video

namespace io
{

//! A texture, known by name in its text form; names are looked up through
//! the video driver the attribute was made with.
class CTextureAttribute : public IAttribute
{
public:
	//! Grabs the texture and the driver (either may be null).
	CTextureAttribute(const char* name, video::ITexture* value, video::IVideoDriver* driver);
	~CTextureAttribute() override;

	video::ITexture* getTexture() const override { return TextureRef; }
	//! Drops the old texture and grabs the new one.
	void setTexture(video::ITexture* value) override;
	bool getBool() const override { return TextureRef != 0; }
	//! The texture's name; empty without a texture.
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	//! Writes the name into out, which must have room for it.
	void getString(char* out) const;
	//! The driver's texture of that name; a null or empty name clears the
	//! texture; without a driver nothing happens.
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_TEXTURE; }
	const char16_t* getTypeString() const override { return u"texture"; }

	video::ITexture* TextureRef;
	video::IVideoDriver* VideoDriver;
};

} // end namespace io
} // end namespace engine

#endif
