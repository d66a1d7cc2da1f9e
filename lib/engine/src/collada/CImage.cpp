/*
 * Gives access to the texture of an image record, which is either one picture (Kind 0) or a list
 * of frames. A single picture takes its texture at construction and holds it until destruction,
 * while a list asks the resource file for the texture of the current Frame on each call.
 */
#include "collada/CImage.h"

#include "collada/CResFile.h"
#include "video/ITexture.h"

namespace engine
{
namespace collada
{

CImage::CImage(const CColladaDatabase& db, const SImage* record)
    : IObject(db, record ? db.str(record->Id) : ""), Record(record), Texture(nullptr), Frame(0)
{
	if (record && record->Kind == 0 && db.getResFile())
		Texture = db.getResFile()->getImageTexture(db.indexOf(record));
	if (Texture)
		Texture->grab();
}

CImage::~CImage()
{
	if (Texture)
		Texture->drop();
}

video::ITexture* CImage::getTexture() const
{
	if (!Record || Record->Kind == 0)
		return Texture;
	// An empty list must leave early, as count - 1 would wrap in the clamp. With 4 frames, Frame
	// -2 shows 0 and 9 shows 3.
	const unsigned count = getCount();
	if (count == 0)
		return nullptr;
	// A frame outside the list shows the nearest end.
	const unsigned f = Frame < 0 ? 0u : unsigned(Frame) >= count ? count - 1 : unsigned(Frame);
	return getTexture(f);
}

unsigned CImage::getCount() const
{
	if (!Record || Record->Kind == 0)
		return 0;
	const res::File& f = Database.image();
	const SImageIFL* list = f.at<SImageIFL>(Record->Data);
	return list ? list->Frames.Sources.get(f, 0)->Count : 0;
}

video::ITexture* CImage::getTexture(unsigned i) const
{
	const CResFile* file = Database.getResFile();
	return file && Record ? file->getFrameTexture(Database.indexOf(Record), i) : nullptr;
}

const char* CImage::getFilename(unsigned i) const
{
	// The count is 0 for a null record or a single picture, so the accesses below need no further
	// test of Record or list.
	if (i >= getCount())
		return nullptr;
	const res::File& f = Database.image();
	const SImageIFL* list = f.at<SImageIFL>(Record->Data);
	const SSource* names = list->Frames.Sources.get(f, 2);
	const res::String* name = f.at<res::String>(names->Data.Offset + 4 * i);
	return name ? name->c_str(f) : nullptr;
}

} // namespace collada
} // namespace engine
