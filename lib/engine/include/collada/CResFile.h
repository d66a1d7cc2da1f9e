#pragma once
// One loaded compiled scene file (".bdae"): its relocated resource image and
// the objects made for it at load time.
//
// Ownership: the resource-file cache (CResFileManager) holds the reference the
// file is created with; every CColladaDatabase over it holds one more. The
// image is either a private copy or, for an in-place load, the memory buffer of
// the source file, which the CResFile then grabs.
//
// The image holds 32-bit links only, so what the post-load pass finds at run
// time lives here, keyed by record index: the texture of each image record,
// the frame textures of each image file list, and the checked view of each
// animation record (with its track kind). Each texture slot holds one reference on its texture.
#include <vector>

#include "IReferenceCounted.h"
#include "collada/CAnimationRecord.h"
#include "collada/SColladaRecords.h"
#include "core/string.h"
#include "res/File.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace collada
{

class CResFile : public IReferenceCounted
{
public:
	//! Reads (or, with inPlace and a file wholly in memory, adopts) the image;
	//! isValid() tells whether it is a relocated resource image.
	CResFile(const char* absoluteName, io::IReadFile* file, bool inPlace);
	~CResFile() override;

	bool isValid() const { return Image.isLoaded(); }
	const char* getName() const { return Name.c_str(); }
	const res::File& getImage() const { return Image; }
	//! The root record, or null when the image holds none.
	const SCollada* getDataPtr() const { return Image.root<SCollada>(); }
	//! True when the image lives in the source file's buffer.
	bool isInPlace() const { return SourceFile != nullptr; }

	//! The texture found for image record i (the current one for a list), or null.
	video::ITexture* getImageTexture(unsigned i) const { return i < ImageTextures.size() ? ImageTextures[i] : nullptr; }
	//! Frame f of image-list record i, or null.
	video::ITexture* getFrameTexture(unsigned i, unsigned f) const
	{
		return i < FrameTextures.size() && f < FrameTextures[i].size() ? FrameTextures[i][f] : nullptr;
	}
	//! The checked view of animation record i, or null.
	const CAnimationRecord* getAnimationRecord(unsigned i) const
	{
		return i < Animations.size() ? &Animations[i] : nullptr;
	}
	unsigned getAnimationRecordCount() const { return unsigned(Animations.size()); }

	//! Gives back every texture the image records hold; with the cache's
	//! auto-unload on, a texture that only the driver still holds leaves it.
	void releaseTextures();

	//! Set once the post-load pass has run over this file.
	bool Processed = false;
	//! Side tables filled by the post-load pass (CResFileManager).
	std::vector<video::ITexture*> ImageTextures;
	std::vector<std::vector<video::ITexture*>> FrameTextures;
	std::vector<CAnimationRecord> Animations;
	//! The driver the textures came from, held while any texture is.
	video::IVideoDriver* Driver = nullptr;

private:
	CResFile(const CResFile&) = delete;
	CResFile& operator=(const CResFile&) = delete;

	core::stringc Name;
	io::IReadFile* SourceFile;
	res::File Image;
	void* OwnImage;
};

} // namespace collada
} // namespace engine
