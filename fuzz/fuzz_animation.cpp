// Loads arbitrary bytes as a compiled scene file's resource image, builds the
// animator of its animation records, events and clips, binds it to nodes
// named after its targets and plays a few animation steps (clips, loops and
// a wrap included).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "collada/CSceneNodeAnimator.h"
#include "collada/CTimelineController.h"
#include "collada/IAnimationTargets.h"
#include "res/File.h"
#include "scene/CEmptySceneNode.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

using namespace engine;

namespace
{

// The animation part of the root record of a scene file.
struct SRootPrefix
{
	// The root record is read by laying this struct over the image bytes, so the order and width
	// of the fields are the file format.
	res::String Version;
	uint32_t UpAxis;
	uint32_t Processed;
	uint32_t Sampled;
	res::vector<collada::SAnimation> Animations;
	res::Ptr<collada::SAnimationEvents> Events;
	collada::SLibraryAnimationClips Clips;
};

class UidNode : public scene::CEmptySceneNode
{
public:
	explicit UidNode(const char* uid) : Uid(uid) {}
	const char* getUID() const override { return Uid.c_str(); }
	std::string Uid;
};

class Root : public UidNode, public collada::IAnimationTargets
{
public:
	Root() : UidNode("root") {}
	float* getMorphWeightTarget(const char*, unsigned index) override { return index < 8 ? &Weights[index] : nullptr; }
	// Each name gets the same storage inside this node, so several tracks may write to one value,
	// and the node must outlive the binding.
	int32_t* getImageListFrameTarget(const char*) override { return &Frame; }
	video::SColorf* getLightColorTarget(const char*) override { return &Light; }
	video::SMaterial* getEffectMaterialTarget(const char*) override { return &Material; }
	float Weights[8] = {};
	int32_t Frame = 0;
	video::SColorf Light;
	video::SMaterial Material;
};

void ignoreEvent(const collada::STriggeredEvent& event, void*)
{
	// The volatile sink keeps the compiler from dropping the strlen, which reads the name up to
	// its terminator.
	volatile size_t sink = event.Name ? std::strlen(event.Name) : 0;
	(void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 20))
		return 0;
	// The input is const and the file takes a writable image, so it works on a copy; the set below
	// points into both.
	std::vector<unsigned char> image(data, data + size);
	res::File file(image.data(), uint32_t(size));
	const SRootPrefix* root = file.root<SRootPrefix>();
	if (!root)
		return 0;
	collada::SAnimationSet set = {};
	set.Image = &file;
	set.Animations = &root->Animations;
	set.Events = root->Events.get(file);
	set.Clips = &root->Clips;
	set.Sampled = root->Sampled != 0;
	collada::CSceneNodeAnimator* animator = collada::CSceneNodeAnimator::construct(set);
	if (!animator)
		return 0;
	animator->setEventsCallback(&ignoreEvent, nullptr);

	Root* scene = new Root();
	for (int i = 0; i < animator->getTargetCount() && i < 64; ++i) {
		const char* uri = animator->getBindURI(i);
		// Targets may share a node: for "a", "b", "a" the third finds the first one's node and
		// adds none.
		if (!uri || scene->getSceneNodeFromUID(uri))
			continue;
		UidNode* node = new UidNode(uri);
		scene->addChild(node);
		node->drop();
	}
	scene->addAnimator(animator);
	collada::CTimelineController* timeline = animator->getTimeline();
	// The last two steps are 16 apart, an ordinary frame after a long jump. The second pass adds
	// 200000, starting beyond 123472, so time never runs backwards.
	const unsigned steps[] = {0, 16, 33, 500, 1000, 123456, 123472};
	for (int pass = 0; pass < 2; ++pass) {
		timeline->setLoop(pass == 1);
		// Picks the last clip; without the check an empty list would give index -1.
		if (timeline->getClipCount() > 0)
			timeline->setClip(timeline->getClipCount() - 1);
		for (unsigned t : steps)
			animator->animateNode(scene, t + 200000u * unsigned(pass));
		animator->computeAnimationValues(7);
	}
	// Unbinding comes first, while the nodes and the values the tracks point at still exist.
	animator->forceUnbindAll();
	animator->drop();
	scene->drop();
	return 0;
}
