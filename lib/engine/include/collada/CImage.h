#pragma once
// One image record of a scene: the texture found for it at load (for an image
// file list, the current frame, which the image-list track moves). Holds one
// reference on that texture (a list's frames are held by the file).
#include "IReferenceCounted.h"
#include "collada/IObject.h"

namespace engine
{
namespace video
{
class ITexture;
} // namespace video

namespace collada
{

class CImage : public IObject, public IReferenceCounted
{
public:
	CImage(const CColladaDatabase& db, const SImage* record);
	~CImage() override;

	const SImage* getRecord() const { return Record; }
	//! The image's texture; for an image file list, the current frame's.
	video::ITexture* getTexture() const;
	//! The current frame of an image file list, written by its animation track.
	int32_t* getFrameTarget() { return &Frame; }
	//! Number of frames of an image file list (0 for a single image).
	unsigned getCount() const;
	//! Frame i's texture, or null.
	video::ITexture* getTexture(unsigned i) const;
	//! Frame i's file name, or null.
	const char* getFilename(unsigned i) const;

private:
	const SImage* Record;
	video::ITexture* Texture;
	int32_t Frame;
};

} // namespace collada
} // namespace engine
