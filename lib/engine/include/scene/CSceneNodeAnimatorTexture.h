#pragma once
// Flips layer 0 of a node's materials through a list of textures, a fixed
// time per texture, once (then staying on the last) or looping. It holds one
// reference on each texture of the list; null entries stay in the list.
#include "core/array.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace video
{
class ITexture;
} // namespace video

namespace scene
{

class CSceneNodeAnimatorTexture : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures, int timePerFrame, bool loop, unsigned now);
	~CSceneNodeAnimatorTexture() override;

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "TimePerFrame", "Loop", "Texture1", ...; with option flag 2 one more
	//! empty entry for an editor to fill.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Replaces the list (textures found by name; missing ones are left out).
	//! A time per frame below 1 is refused (value kept); the end time stays.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }

	const core::array<video::ITexture*>& getTextures() const { return Textures; }

private:
	void clearTextures();

	core::array<video::ITexture*> Textures;
	int TimePerFrame;
	unsigned StartTime;
	unsigned EndTime;
	bool Loop;
};

} // namespace scene
} // namespace engine
