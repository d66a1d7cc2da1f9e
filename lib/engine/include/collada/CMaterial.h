#pragma once
// A material record and its effect turned into an engine render material,
// once, when a node's materials are prepared. The scene root keeps each
// CMaterial, so every node whose buffers name the material shares it (and the
// animator's material tracks act on all of them).
//
// Holds its file through its database and, when its diffuse texture is an
// image file list, one reference on the root's library image of that list,
// whose current frame get() picks up.
#include "IReferenceCounted.h"
#include "collada/IObject.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{

class CImage;
class IRootSceneNode;

class CMaterial : public IObject, public IReferenceCounted
{
public:
	CMaterial(const CColladaDatabase& db, const SMaterial* record);
	~CMaterial() override;

	//! Builds the render material from the record and its effect.
	void prepareMaterial(IRootSceneNode* root);
	//! The render material, with a pending image-list frame applied first.
	video::SMaterial& get();

	const SMaterial* getRecord() const { return Record; }
	CImage* getLibraryImage() const { return LibraryImage; }

private:
	void setLibraryImage(CImage* image);

	CImage* LibraryImage;
	const SMaterial* Record;
	video::SMaterial Material;
};

} // namespace collada
} // namespace engine
