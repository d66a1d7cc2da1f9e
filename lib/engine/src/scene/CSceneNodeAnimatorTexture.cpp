/*
 * Plays a list of textures on a node's first texture layer, each shown for a fixed time, either in
 * a loop or stopping on the last one. The frame is computed from the elapsed time, not counted up,
 * so skipped calls do no harm. The animator holds a reference on each texture in its list, taken
 * when it is added and given back in clearTextures.
 */
#include "scene/CSceneNodeAnimatorTexture.h"

#include "io/IAttributes.h"
#include "scene/ISceneNode.h"
#include "sceneAttributes.h"
#include "video/ITexture.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorTexture::CSceneNodeAnimatorTexture(const core::array<video::ITexture*>& textures, int timePerFrame,
                                                     bool loop, unsigned now)
    : TimePerFrame(timePerFrame), StartTime(now), Loop(loop)
{
	for (unsigned i = 0; i < textures.size(); ++i) {
		// A null entry keeps its slot, so the frames after it hold their places in time.
		if (textures[i])
			textures[i]->grab();
		Textures.push_back(textures[i]);
	}
	// The moment the last frame has had its full time; animateNode compares against it when not
	// looping.
	EndTime = now + static_cast<unsigned>(timePerFrame) * Textures.size();
}

CSceneNodeAnimatorTexture::~CSceneNodeAnimatorTexture() { clearTextures(); }

void CSceneNodeAnimatorTexture::clearTextures()
{
	// Gives back the references taken in the constructor and in deserializeAttributes; a texture
	// put in the list without grab() would be released once too often here.
	for (unsigned i = 0; i < Textures.size(); ++i)
		if (Textures[i])
			Textures[i]->drop();
	Textures.clear();
}

void CSceneNodeAnimatorTexture::animateNode(ISceneNode* node, unsigned timeMs)
{
	// No time per frame would divide by zero: such a list shows nothing.
	if (!node || Textures.empty() || TimePerFrame == 0)
		return;
	const unsigned elapsed = timeMs - StartTime;
	unsigned index;
	if (Loop || timeMs < EndTime)
		index = (elapsed / static_cast<unsigned>(TimePerFrame)) % Textures.size();
	else
		index = Textures.size() - 1;
	node->setMaterialTexture(0, Textures[index]);
}

void CSceneNodeAnimatorTexture::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	out->addInt("TimePerFrame", TimePerFrame);
	out->addBool("Loop", Loop);
	unsigned count = Textures.size();
	// This flag bit adds one empty texture entry after the real ones; reading skips entries
	// without a texture.
	if (options && (options->Flags & 2))
		++count;
	for (unsigned i = 0; i < count; ++i)
		out->addTexture(numberedName("Texture", i + 1).c_str(), i < Textures.size() ? Textures[i] : nullptr);
}

void CSceneNodeAnimatorTexture::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "TimePerFrame")) {
		const int time = in->getAttributeAsInt("TimePerFrame");
		// Zero would stop the animation in animateNode, and a negative value would turn into a
		// huge unsigned one.
		if (time > 0)
			TimePerFrame = time;
		else
			os::Printer::log("Texture animator: time per frame below 1, value kept", ELL_WARNING);
	}
	if (hasAttribute(in, "Loop"))
		Loop = in->getAttributeAsBool("Loop");
	clearTextures();
	readNumberedAttributes(in, "Texture", [this, in](int index) {
		video::ITexture* texture = in->getAttributeAsTexture(index);
		if (!texture)
			return;
		texture->grab();
		Textures.push_back(texture);
	});
}

ISceneNodeAnimator* CSceneNodeAnimatorTexture::createClone()
{
	// The constructor takes references of its own, so the clone and this animator can be destroyed
	// in either order.
	return new CSceneNodeAnimatorTexture(Textures, TimePerFrame, Loop, StartTime);
}

} // namespace scene
} // namespace engine
