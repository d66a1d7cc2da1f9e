// Times one animation step of a scene file's animator over 100 animated
// nodes: each node has a position track and a rotation track of 31 keys over
// 3 s, played in a loop; a step advances the timeline by 16 ms, searches each
// track's keys and writes every interpolated value into its node.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "collada/CSceneNodeAnimator.h"
#include "collada/CTimelineController.h"
#include "res/File.h"
#include "scene/CEmptySceneNode.h"

using namespace engine;

namespace
{

class UidNode : public scene::CEmptySceneNode
{
public:
	explicit UidNode(std::string uid) : Uid(std::move(uid)) {}
	const char* getUID() const override { return Uid.c_str(); }
	std::string Uid;
};

// A resource image whose links are offsets from its start (empty relocation table).
struct Image
{
	std::vector<unsigned char> bytes = std::vector<unsigned char>(32, 0);
	Image()
	{
		std::memcpy(bytes.data(), "BRES", 4);
		put(8, 32);
		put(20, 32);
	}
	uint32_t here() const { return uint32_t(bytes.size()); }
	void put(uint32_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
	uint32_t u32(uint32_t v)
	{
		bytes.resize(bytes.size() + 4);
		put(here() - 4, v);
		return here() - 4;
	}
	void f32(float v)
	{
		uint32_t bits;
		std::memcpy(&bits, &v, 4);
		u32(bits);
	}
	uint32_t text(const std::string& s)
	{
		const uint32_t at = here();
		bytes.insert(bytes.end(), s.begin(), s.end());
		bytes.resize((bytes.size() + 4) & ~size_t(3), 0);
		return at;
	}
};

const int kNodes = 100;
const int kKeys = 31;

// Returns the offset of the animation vector.
uint32_t writeTracks(Image& im)
{
	std::vector<uint32_t> records;
	for (int n = 0; n < kNodes; ++n) {
		const uint32_t target = im.text("node" + std::to_string(n));
		for (int type : {1, 5}) {
			const uint32_t times = im.here();
			for (int k = 0; k < kKeys; ++k)
				im.u32(uint32_t(k * 100));
			const uint32_t values = im.here();
			for (int k = 0; k < kKeys; ++k) {
				const float a = 0.1f * float(k + n);
				if (type == 1) {
					im.f32(std::cos(a)), im.f32(std::sin(a)), im.f32(float(k));
				} else {
					im.f32(0), im.f32(std::sin(a / 2)), im.f32(0), im.f32(std::cos(a / 2));
				}
			}
			const uint32_t sources = im.here();
			im.u32(0), im.u32(kKeys), im.u32(times), im.u32(0), im.u32(kKeys), im.u32(values);
			const uint32_t sampler = im.here();
			im.u32(1), im.u32(0), im.u32(1), im.u32(0xFFFFFFFFu), im.u32(0xFFFFFFFFu);
			const uint32_t channel = im.here();
			im.u32(0), im.u32(target), im.u32(uint32_t(type)), im.u32(0);
			records.insert(records.end(), {sources, sampler, channel});
		}
	}
	const uint32_t vec = im.here();
	im.u32(uint32_t(records.size() / 3));
	im.u32(vec + 8);
	for (size_t i = 0; i < records.size(); i += 3)
		im.u32(0), im.u32(2), im.u32(records[i]), im.u32(1), im.u32(records[i + 1]), im.u32(1), im.u32(records[i + 2]),
		    im.u32(0), im.u32(0);
	return vec;
}

void AnimationStep100Nodes(benchmark::State& state)
{
	Image im;
	const uint32_t animations = writeTracks(im);
	res::File file(im.bytes.data(), uint32_t(im.bytes.size()));
	collada::SAnimationSet set = {};
	set.Image = &file;
	set.Animations = file.at<res::vector<collada::SAnimation>>(animations);
	collada::CSceneNodeAnimator* animator = collada::CSceneNodeAnimator::construct(set);
	if (!animator) {
		state.SkipWithError("the animation records were refused");
		return;
	}
	animator->getTimeline()->setLoop(true);
	scene::CEmptySceneNode* root = new scene::CEmptySceneNode();
	for (int n = 0; n < kNodes; ++n) {
		UidNode* node = new UidNode("node" + std::to_string(n));
		root->addChild(node);
		node->drop();
	}
	root->addAnimator(animator);
	animator->drop();
	unsigned t = 0;
	for (auto _ : state) {
		t += 16;
		animator->animateNode(root, t);
		benchmark::ClobberMemory();
	}
	state.counters["tracks"] = double(animator->getTargetCount());
	root->drop();
}
BENCHMARK(AnimationStep100Nodes);

} // namespace
