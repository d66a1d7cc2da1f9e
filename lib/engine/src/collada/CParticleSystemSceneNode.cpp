/*
 * Scene nodes for particle emitters and the forces that act on them. An emitter enters itself in
 * the root's list when built; prepareMaterial then collects its materials, shared through the root
 * by id, and attach finds its forces in the scene by name. The emitter holds a reference on each
 * collected material and force until its destructor drops them.
 */
#include "collada/CParticleSystemSceneNode.h"

#include "collada/CColladaDatabase.h"
#include "collada/CMaterial.h"
#include "collada/IRootSceneNode.h"
#include "video/EMaterialTypes.h"

namespace engine
{
namespace collada
{

namespace
{
// Both node types return this box by reference, so it has to be static.
const core::aabbox3df& defaultBox()
{
	static const core::aabbox3df box(-1, -1, -1, 1, 1, 1);
	return box;
}
} // namespace

namespace particle_system
{

CForceSceneNode::CForceSceneNode(const CColladaDatabase& db, const SForce* force)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      IObject(db, force ? db.str(force->Id) : nullptr),
      Record(force)
{
}

const core::aabbox3df& CForceSceneNode::getBoundingBox() const { return defaultBox(); }

} // namespace particle_system

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& db, const SEmitter* emitter,
                                                   const res::vector<res::String>* names, IRootSceneNode* root)
    : ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
      IObject(db, emitter ? db.str(emitter->Id) : nullptr),
      Record(emitter),
      Names(names),
      Root(root)
{
	if (Root)
		Root->ParticleSystems.push_back(this);
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
	for (unsigned i = 0; i < Materials.size(); ++i)
		Materials[i]->drop();
	for (unsigned i = 0; i < Forces.size(); ++i)
		Forces[i]->drop();
}

const core::aabbox3df& CParticleSystemSceneNode::getBoundingBox() const { return defaultBox(); }

// Goes through CMaterial::get, so a material with a frame list is brought up to date on each call.
video::SMaterial* CParticleSystemSceneNode::getMaterial(unsigned i)
{
	return i < Materials.size() ? &Materials[i]->get() : nullptr;
}

void CParticleSystemSceneNode::prepareMaterial()
{
	if (!Root)
		return;
	// A null record, or one whose material cannot be built, adds no entry, so indices in Materials
	// may run behind those in MaterialRecords.
	for (unsigned i = 0; i < MaterialRecords.size(); ++i) {
		const SMaterial* record = MaterialRecords[i];
		if (!record)
			continue;
		// Materials are shared by id: a second emitter using the same record finds the one the
		// first created.
		CMaterial* m = Root->findMaterial(Database.str(record->Id));
		if (!m) {
			m = Database.constructMaterial(record, Root);
			if (!m)
				continue;
			Root->addMaterial(m);
			// Gives up the creating reference. The material is still used below, so the root must
			// have taken its own in addMaterial.
			m->drop();
			video::SMaterial& r = m->get();
			// Particles draw their blended kinds through the texture-and-vertex-alpha renderer;
			// additive ones stay additive.
			switch (r.MaterialType) {
			// Done only for a newly built material; one found in the root keeps the type it has.
			case video::EMT_TRANSPARENT_ALPHA_CHANNEL:
			case video::EMT_TRANSPARENT_VERTEX_ALPHA:
			case video::EMT_TRANSPARENT_REFLECTION_2_LAYER:
			case video::EMT_2D_ALPHA: r.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA); break;
			default: break;
			}
		}
		// One reference per entry, even if the same material appears twice, to match the drops in
		// the destructor.
		m->grab();
		Materials.push_back(m);
	}
}

// Call it once the nodes named by the emitter are in the tree below root, because names that find
// no node are passed over.
void CParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
	if (!root || !Names)
		return;
	const res::File& f = Database.image();
	for (uint32_t i = 0; i < Names->size(); ++i) {
		const res::String* name = Names->get(f, i);
		const char* url = name ? name->c_str(f) : nullptr;
		if (!url || !url[0])
			continue;
		// Skips the leading character of the reference, so "#wind" looks up "wind".
		scene::ISceneNode* node = root->getSceneNodeFromUID(url + 1);
		if (!node)
			continue;
		// Only direct children of the named node are examined, not deeper descendants.
		for (scene::ISceneNode* child : node->getChildren())
			if (child->getType() == scene::ESCENE_NODE_TYPE(ESNT_COLLADA_FORCE)) {
				auto* force = static_cast<particle_system::CForceSceneNode*>(child);
				force->bind(this);
				force->grab();
				Forces.push_back(force);
			}
	}
}

} // namespace collada
} // namespace engine
