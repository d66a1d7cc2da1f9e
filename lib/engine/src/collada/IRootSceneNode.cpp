/*
 * Owns a scene's images and materials and finds them by id. Images are created from the database
 * on first request and reused after that, while materials have to be added by the caller.
 */
#include "collada/IRootSceneNode.h"

#include <cstring>

#include "collada/CImage.h"
#include "collada/CMaterial.h"
#include "engineMemory.h"

namespace engine
{
namespace collada
{

IRootSceneNode::~IRootSceneNode()
{
	for (CMaterial* m : Materials)
		m->drop();
	for (CImage* i : Images)
		i->drop();
}

CImage* IRootSceneNode::getLibraryImage(const char* id)
{
	if (!id)
		return nullptr;
	for (CImage* i : Images)
		if (std::strcmp(i->getObjectUID(), id) == 0)
			return i;
	const SImage* record = Database.getImage(id);
	if (!record)
		return nullptr;
	CImage* image = new (EMH_DEFAULT) CImage(Database, record);
	// The list keeps the creation reference, so callers get a pointer they do not own.
	Images.push_back(image);
	return image;
}

// Matches the id of the effect, not of the material. If several materials use one effect, the
// first in the list is returned.
CMaterial* IRootSceneNode::getLibraryEffect(const char* id) const
{
	if (!id)
		return nullptr;
	for (CMaterial* m : Materials) {
		const SMaterial* r = m->getRecord();
		const SEffect* e = r ? m->getDatabase().getEffectOf(*r) : nullptr;
		if (e && e->Id.equals(m->getDatabase().image(), id))
			return m;
	}
	return nullptr;
}

CMaterial* IRootSceneNode::findMaterial(const char* id) const
{
	for (CMaterial* m : Materials)
		if (id && std::strcmp(m->getObjectUID(), id) == 0)
			return m;
	return nullptr;
}

void IRootSceneNode::addMaterial(CMaterial* material)
{
	material->grab();
	Materials.push_back(material);
}

} // namespace collada
} // namespace engine
