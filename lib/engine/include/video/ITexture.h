#pragma once
// Texture base: a name, the sampling parameters and the pixel operations that
// each driver's texture provides. Textures are made by a driver and kept, one
// reference each, by its texture manager; whoever else keeps a pointer grabs it.
//
// Every texture also has a key made from its name alone. Materials hash and
// order textures by that key (and by the name when two keys agree), never by
// address or by when a texture was made: either made a mission's draw order
// depend on what the run had shown before it. Sorting is then the same on every
// run and every machine.
#include "IReferenceCounted.h"
#include "core/dimension2d.h"
#include "core/rect.h"
#include "core/string.h"
#include "video/EDriverTypes.h"
#include "video/SColor.h"

#include <cstdint>

namespace engine
{
namespace video
{

//! Texture filters, also the index into the GL driver's filter table.
enum E_TEXTURE_FILTER_TYPE
{
	ETFT_NEAREST = 0,
	ETFT_LINEAR,
	ETFT_NEAREST_MIPMAP_NEAREST,
	ETFT_LINEAR_MIPMAP_NEAREST,
	ETFT_NEAREST_MIPMAP_LINEAR,
	ETFT_LINEAR_MIPMAP_LINEAR
};

//! Wrap modes, also the index into the GL driver's wrap table.
enum E_TEXTURE_CLAMP
{
	ETC_REPEAT = 0,
	ETC_CLAMP,
	ETC_CLAMP_TO_EDGE,
	ETC_CLAMP_TO_BORDER,
	ETC_MIRROR
};

//! Bits of the texture's flag word. The low eight mark sampling parameters
//! that the driver uploads at the next bind (and then clears); the bits above
//! belong to the driver's texture.
enum E_TEXTURE_FLAG
{
	ETF_MIN_FILTER_DIRTY = 1,
	ETF_MAG_FILTER_DIRTY = 2,
	ETF_WRAP_S_DIRTY = 4,
	ETF_WRAP_T_DIRTY = 8,
	ETF_PARAMETERS_DIRTY = 0xFF,
	//! The texture has mipmap levels.
	ETF_HAS_MIPMAPS = 0x100,
	//! A render target: its picture is stored upside down.
	ETF_UPSIDE_DOWN = 0x200
};

class ITexture : public virtual IReferenceCounted
{
public:
	//! The name is kept in lower case ('A' to 'Z' only).
	explicit ITexture(const char* name);
	virtual ~ITexture() {}

	//! Pixel access; null when the texture cannot be locked.
	virtual void* lock(bool readOnly = false) = 0;
	virtual void unlock() = 0;
	//! Size of the source the texture was made from.
	virtual const core::dimension2d<int>& getOriginalSize() const = 0;
	//! Size of the texture itself (a driver may have rounded it up).
	virtual const core::dimension2d<int>& getSize() const = 0;
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual unsigned getPitch() const = 0;
	virtual void regenerateMipMapLevels() = 0;
	//! Copies a rectangle of the colour buffer into the texture; nothing here.
	virtual void copyPixelsFromColorBuffer(const core::rect<int>& rect) { (void)rect; }

	const core::stringc& getName() const { return Name; }

	//! A hash of the (lower-case) name: the same for the same name in any run.
	uint32_t getNameKey() const { return NameKey; }

	unsigned char getMinFilter() const { return MinFilter; }
	unsigned char getMagFilter() const { return MagFilter; }
	unsigned char getWrapS() const { return WrapS; }
	unsigned char getWrapT() const { return WrapT; }
	uint32_t getFlags() const { return Flags; }

	//! Each setter marks its parameter dirty only when the value changes.
	void setMinFilter(E_TEXTURE_FILTER_TYPE filter) { setParameter(MinFilter, filter, ETF_MIN_FILTER_DIRTY); }
	void setMagFilter(E_TEXTURE_FILTER_TYPE filter) { setParameter(MagFilter, filter, ETF_MAG_FILTER_DIRTY); }
	void setWrapS(E_TEXTURE_CLAMP clamp) { setParameter(WrapS, clamp, ETF_WRAP_S_DIRTY); }
	void setWrapT(E_TEXTURE_CLAMP clamp) { setParameter(WrapT, clamp, ETF_WRAP_T_DIRTY); }
	void setWrap(E_TEXTURE_CLAMP clamp)
	{
		setWrapS(clamp);
		setWrapT(clamp);
	}

protected:
	core::stringc Name;
	unsigned char MinFilter;
	unsigned char MagFilter;
	unsigned char WrapS;
	unsigned char WrapT;
	uint32_t Flags;

private:
	friend class CTextureManager; // renames textures

	void setParameter(unsigned char& field, unsigned value, uint32_t dirtyBit)
	{
		if (field == value)
			return;
		field = static_cast<unsigned char>(value);
		Flags |= dirtyBit;
	}

	uint32_t NameKey;
};

} // namespace video
} // namespace engine
