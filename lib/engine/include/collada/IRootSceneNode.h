#pragma once
// The per-scene libraries of a built scene file: the materials and images its
// nodes share (one reference each), and the camera, light, skinned-mesh and
// morphing-mesh lists. Lists keep insertion order.
#include <vector>

#include "collada/IObject.h"

namespace engine
{
namespace scene
{
class ICameraSceneNode;
class ILightSceneNode;
class ISceneNode;
} // namespace scene

namespace collada
{

class CImage;
class CMaterial;
class IColladaMesh;

class IRootSceneNode : public IObject
{
public:
	IRootSceneNode(const CColladaDatabase& db, const char* uid) : IObject(db, uid) {}
	//! Drops every material and image of the lists.
	~IRootSceneNode() override;

	//! Appends a skinned mesh (attached at once when the scene is built).
	virtual void addSkinnedMesh(IColladaMesh* mesh) { SkinnedMeshes.push_back(mesh); }
	//! The image of that id from the list, else built and appended; null when
	//! the file has none.
	CImage* getLibraryImage(const char* id);
	//! The material whose effect record has that id, or null.
	CMaterial* getLibraryEffect(const char* id) const;
	//! The material of that id, or null.
	CMaterial* findMaterial(const char* id) const;
	//! Holds the material (one reference).
	void addMaterial(CMaterial* material);

	std::vector<scene::ISceneNode*> ParticleSystems;
	std::vector<IColladaMesh*> SkinnedMeshes;
	std::vector<IColladaMesh*> MorphingMeshes;
	std::vector<scene::ICameraSceneNode*> Cameras;
	std::vector<CMaterial*> Materials;
	std::vector<CImage*> Images;
	std::vector<scene::ILightSceneNode*> Lights;
};

} // namespace collada
} // namespace engine
