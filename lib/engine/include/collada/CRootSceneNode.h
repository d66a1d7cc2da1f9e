#pragma once
// The root of one built scene file: a group node holding the scene's
// libraries (IRootSceneNode), and the targets its animator binds to beside
// the nodes. Type code 'daer'. Its UID is the file's absolute name.
//
// Mode 1 animates as any node; mode 0 animates lazily: only when the root's
// own box is not culled at registration.
#include "collada/CSceneNode.h"
#include "collada/IAnimationTargets.h"
#include "collada/IRootSceneNode.h"

namespace engine
{
namespace collada
{

class CRootSceneNode : public IRootSceneNode, public CSceneNode, public IAnimationTargets
{
public:
	explicit CRootSceneNode(const CColladaDatabase& db);

	//! A skinned mesh added to a built root looks its joints up at once.
	void addSkinnedMesh(IColladaMesh* mesh) override;
	//! Lets every skinned mesh look its joints up (once the scene is built).
	void attachSkinnedMeshes();
	const char* getUID() const override;
	void OnAnimate(unsigned timeMs) override;
	void OnRegisterSceneNode() override;
	scene::ESCENE_NODE_TYPE getType() const override { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_ROOT); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) { Box = box; }
	//! The node's attributes and "Source", the file's absolute name.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;

	float* getMorphWeightTarget(const char* id, unsigned index) override;
	int32_t* getImageListFrameTarget(const char* id) override;
	video::SColorf* getLightColorTarget(const char* id) override;
	video::SMaterial* getEffectMaterialTarget(const char* id) override;

	bool Built;
	int AnimationMode;

private:
	unsigned LastTime;
	core::aabbox3df Box;
};

} // namespace collada
} // namespace engine
