/*
 * Turns records of a scene-file database into engine objects. Each method hands the database and
 * its record on to the class that implements it, so the object can read its data from there. Most
 * objects are finished by their constructor, but materials and particle systems need a second
 * call, which is made here before the pointer is returned. Mesh nodes are built from a finished
 * mesh rather than a record, so geometry, morph or skin creation comes before node creation.
 */
#include "collada/CColladaFactory.h"

#include "collada/CBillboardSceneNode.h"
#include "collada/CCameraSceneNode.h"
#include "collada/CColladaMesh.h"
#include "collada/CColladaSkinnedMesh.h"
#include "collada/CColladaMeshSceneNode.h"
#include "collada/CColladaMorphingMesh.h"
#include "collada/CLightSceneNode.h"
#include "collada/CMaterial.h"
#include "collada/CParticleSystemSceneNode.h"
#include "collada/CResFile.h"
#include "collada/CRootSceneNode.h"
#include "collada/CSceneNodeAnimator.h"
#include "collada/CColladaModularSkinnedMesh.h"
#include "collada/CModularSkinnedMeshSceneNode.h"
#include "collada/CSkinnedMeshSceneNode.h"
#include "engineMemory.h"

namespace engine
{
namespace collada
{

scene::ISceneNodeAnimator* CColladaFactory::createAnimator(const CColladaDatabase& db,
                                                           const res::vector<SAnimationClip>* clips)
{
	// The animator holds a database on the file, so the file leaves the cache
	// with its last holder whichever that is.
	return CSceneNodeAnimator::construct(db, clips);
}

// The light is given both the database and its record, since a record's strings and offsets can
// only be resolved through the database it belongs to.
scene::ILightSceneNode* CColladaFactory::createLight(const CColladaDatabase& db, const SLight* light)
{
	return new (EMH_DEFAULT) CLightSceneNode(db, light);
}

CMaterial* CColladaFactory::createMaterial(const CColladaDatabase& db, const SMaterial* material, IRootSceneNode* root)
{
	// Construction binds the material to its record only. The step that involves the root follows
	// separately.
	CMaterial* m = new (EMH_DEFAULT) CMaterial(db, material);
	// Runs before the pointer leaves this method, so a caller never holds a material that has not
	// been prepared for its root.
	m->prepareMaterial(root);
	return m;
}

IColladaMesh* CColladaFactory::createGeometry(const CColladaDatabase& db, const SGeometry* geometry)
{
	return new (EMH_DEFAULT) CColladaMesh(db, geometry);
}

IColladaMesh* CColladaFactory::createMorph(const CColladaDatabase& db, const SController* controller)
{
	// Vertex memory comes from the driver at each draw.
	return CColladaMorphingMesh::create(db, controller, true, nullptr);
}

scene::ISceneNode* CColladaFactory::createNode(const CColladaDatabase& db, const SNode* node)
{
	return new (EMH_DEFAULT) CSceneNode(db, node);
}

scene::ISceneNode* CColladaFactory::createBillboard(const CColladaDatabase& db, const SNode* node)
{
	return new (EMH_DEFAULT) CBillboardSceneNode(db, node);
}

scene::ICameraSceneNode* CColladaFactory::createCameraNode(const CColladaDatabase& db, const SCamera* camera)
{
	return new (EMH_DEFAULT) CCameraSceneNode(db, camera);
}

// The node starts without a record, with id -1, at the origin and at unit scale. Having no record,
// it answers getUID with the UID of its mesh. The node grabs the mesh itself, so the caller still
// has its own reference to drop.
scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase& db, IColladaMesh* mesh, IRootSceneNode* root,
                                                   const char* userData)
{
	return new (EMH_DEFAULT) CColladaMeshSceneNode(mesh, root, nullptr, -1, core::vector3df(0, 0, 0),
	                                               core::quaternion(), core::vector3df(1, 1, 1));
}

scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase& db, IColladaMesh* mesh, IRootSceneNode* root,
                                                   const char* userData)
{
	return new (EMH_DEFAULT) CSkinnedMeshSceneNode(mesh, root, nullptr, -1, core::vector3df(0, 0, 0),
	                                               core::quaternion(), core::vector3df(1, 1, 1));
}

// Takes the same neutral placement as the other mesh nodes: no record, id -1, position zero and
// scale one. A caller that wants the node elsewhere must move it afterwards.
scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase& db, IColladaMesh* mesh,
                                                          IRootSceneNode* root, const char* userData)
{
	return new (EMH_DEFAULT) CModularSkinnedMeshSceneNode(mesh, root, nullptr, -1, core::vector3df(0, 0, 0),
	                                                      core::quaternion(), core::vector3df(1, 1, 1));
}

// Needs no record, because the scene root is built from the database as a whole.
CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& db)
{
	return new (EMH_DEFAULT) CRootSceneNode(db);
}

IColladaMesh* CColladaFactory::createSkin(const CColladaDatabase& db, const SController* controller, const char* names,
                                          IRootSceneNode* root)
{
	// Joints are looked up when the root attaches the mesh (its scene is built then).
	return CColladaSkinnedMesh::create(db, controller, nullptr, true, nullptr);
}

// The instance arrives untyped and is cast without a check, so it must point to an
// SInstanceModularSkin or be null. The policy of -1 is not 0, so merged storage is kept when a
// smaller merge follows. The constructor already builds the default modules and may add their
// materials to the root, so the root must be usable by now.
IColladaMesh* CColladaFactory::createModularSkin(const CColladaDatabase& db, const void* instance, IRootSceneNode* root)
{
	return new (EMH_DEFAULT)
	    CColladaModularSkinnedMesh(db, static_cast<const SInstanceModularSkin*>(instance), root, -1, true, nullptr);
}

scene::ISceneNode* CColladaFactory::createParticleSystem(const CColladaDatabase& db, const SEmitter* emitter,
                                                         const res::vector<res::String>* names, IRootSceneNode* root)
{
	CParticleSystemSceneNode* node = new (EMH_DEFAULT) CParticleSystemSceneNode(db, emitter, names, root);
	// Initialisation is kept apart from construction and must come before the node is handed out.
	node->initParticleSystem();
	return node;
}

scene::ISceneNode* CColladaFactory::createParticleSystemGravityForce(const CColladaDatabase& db, const SForce* force)
{
	return new (EMH_DEFAULT) particle_system::CGravityForceSceneNode(db, force);
}

scene::ISceneNode* CColladaFactory::createParticleSystemWindForce(const CColladaDatabase& db, const SForce* force)
{
	return new (EMH_DEFAULT) particle_system::CWindForceSceneNode(db, force);
}

scene::ISceneNode* CColladaFactory::createParticleSystemDeflectorForce(const CColladaDatabase& db, const SForce* force)
{
	return new (EMH_DEFAULT) particle_system::CDeflectorForceSceneNode(db, force);
}

} // namespace collada
} // namespace engine
