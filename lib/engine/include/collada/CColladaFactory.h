#pragma once
// The replaceable factory through which a database makes every object of a
// built scene. Each create operation hands the caller one reference (null
// when it makes nothing). CColladaDatabase::DefaultFactory is the one the
// system uses; kinds this engine does not build yet answer null.
#include "collada/CColladaDatabase.h"

namespace engine
{
namespace scene
{
class ICameraSceneNode;
class ILightSceneNode;
class ISceneNode;
class ISceneNodeAnimator;
} // namespace scene

namespace collada
{

class CMaterial;
class CRootSceneNode;
class IColladaMesh;
class IRootSceneNode;

class CColladaFactory
{
public:
	virtual ~CColladaFactory() {}

	virtual void* createAnimation() { return nullptr; }
	//! The scene animator over the file's animation records, clips and events.
	virtual scene::ISceneNodeAnimator* createAnimator(const CColladaDatabase& db,
	                                                  const res::vector<SAnimationClip>* clips);
	virtual scene::ILightSceneNode* createLight(const CColladaDatabase& db, const SLight* light);
	//! A material with the record's id, its render material prepared.
	virtual CMaterial* createMaterial(const CColladaDatabase& db, const SMaterial* material, IRootSceneNode* root);
	virtual IColladaMesh* createGeometry(const CColladaDatabase& db, const SGeometry* geometry);
	virtual IColladaMesh* createMorph(const CColladaDatabase& db, const SController* controller);
	virtual scene::ISceneNode* createNode(const CColladaDatabase& db, const SNode* node);
	virtual scene::ISceneNode* createBillboard(const CColladaDatabase& db, const SNode* node);
	virtual scene::ICameraSceneNode* createCameraNode(const CColladaDatabase& db, const SCamera* camera);
	virtual scene::ISceneNode* createMeshNode(const CColladaDatabase& db, IColladaMesh* mesh, IRootSceneNode* root,
	                                          const char* userData);
	virtual scene::ISceneNode* createSkinNode(const CColladaDatabase& db, IColladaMesh* mesh, IRootSceneNode* root,
	                                          const char* userData);
	virtual scene::ISceneNode* createModularSkinNode(const CColladaDatabase& db, IColladaMesh* mesh,
	                                                 IRootSceneNode* root, const char* userData);
	//! A root: not built, animation mode 1, culled by its frustum box.
	virtual CRootSceneNode* createScene(const CColladaDatabase& db);
	virtual IColladaMesh* createSkin(const CColladaDatabase& db, const SController* controller, const char* names,
	                                 IRootSceneNode* root);
	virtual IColladaMesh* createModularSkin(const CColladaDatabase& db, const void* instance, IRootSceneNode* root);
	virtual scene::ISceneNode* createParticleSystem(const CColladaDatabase& db, const SEmitter* emitter,
	                                                const res::vector<res::String>* names, IRootSceneNode* root);
	virtual scene::ISceneNode* createParticleSystemGravityForce(const CColladaDatabase& db, const SForce* force);
	virtual scene::ISceneNode* createParticleSystemWindForce(const CColladaDatabase& db, const SForce* force);
	virtual scene::ISceneNode* createParticleSystemDeflectorForce(const CColladaDatabase& db, const SForce* force);
};

} // namespace collada
} // namespace engine
