#pragma once
// The driver's registry of textures: one array sorted by name, searched by
// binary search, holding one reference on every texture in it. A name that is
// not there yet is loaded once: "BTEX" files go to the driver's native
// loader, anything else through the image loaders to a device texture.
//
// Names are compared in lower case ('A' to 'Z' only), byte by byte as signed
// characters, a prefix before the longer name. The manager belongs to the
// driver that made it and must not outlive it.
#include "core/array.h"
#include "core/string.h"
#include "video/ITexture.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CNullDriver;
class IImage;

class CTextureManager
{
public:
	ENGINE_ALLOCATION_OPERATORS

	explicit CTextureManager(CNullDriver* driver);
	virtual ~CTextureManager();

	//! A device texture made from an open file, with one reference for the
	//! caller, or null. Without a name the texture takes the file's.
	virtual ITexture* loadTextureFromFile(io::IReadFile* file, const char* name, bool flag);
	//! Finds or loads; the texture stays the manager's.
	virtual ITexture* getTexture(const char* name);
	virtual ITexture* getTexture(const core::stringc& name);
	//! Finds by the file's name, else loads from the file.
	virtual ITexture* getTexture(io::IReadFile* file, bool flag);
	virtual ITexture* getTextureByIndex(unsigned index);
	virtual unsigned getTextureCount() const;
	//! The new name is kept exactly as given.
	virtual void renameTexture(ITexture* texture, const char* name);
	//! A device texture made from an empty image; null for a null name.
	virtual ITexture* addTexture(const core::dimension2d<int>& size, const char* name, ECOLOR_FORMAT format);

	//! Keeps the texture (one reference); duplicates are not checked.
	void addTexture(ITexture* texture);
	//! A device texture made from the image, kept by the manager.
	ITexture* addTexture(const char* name, IImage* image);
	ITexture* findTexture(const char* name);
	//! Drops the manager's reference; textures it does not hold are ignored.
	void removeTexture(ITexture* texture);
	void removeAllTextures();
	void deleteAllTextures();

	//! Off for good once a name with ':' at position 1 has been asked for.
	void setTextureFullPathMode(bool on) { FullPathMode = on; }
	bool getTextureFullPathMode() const { return FullPathMode; }

private:
	struct SSurface
	{
		ITexture* Surface;

		bool operator<(const SSurface& other) const;
		bool operator==(const SSurface& other) const { return !(*this < other) && !(other < *this); }
	};

	//! Adds a texture made for the list and drops its creation reference.
	void keepMadeTexture(ITexture* texture);

	core::array<SSurface> Textures;
	CNullDriver* Driver;
	bool FullPathMode;
};

} // namespace video
} // namespace engine
