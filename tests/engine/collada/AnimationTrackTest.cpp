/*
 * Checks animation tracks from key search up to blending, using records built over arrays held in
 * memory. A NativeTrack owns the keys and values, constructAnimation() picks a track class from
 * the record's channel type, and the track writes into a vector, quaternion, material or scene
 * node. The blending tests skip the track object and call the shared kind objects directly, or the
 * kind found through the record. The NativeTrack must outlive any track made from it, since its
 * record points at the key times and values it holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "AnimationTestSupport.h"
#include "collada/AnimationTrackMaterialKinds.h"
#include "collada/AnimationTrackNodeKinds.h"
#include "collada/AnimationTrackTable.h"
#include "collada/CAnimationTrack.h"
#include "collada/WeightedVertex.h"
#include "res/File.h"
#include "scene/CEmptySceneNode.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;
using animtest::NativeTrack;

namespace
{

struct Drop
{
	// Lets unique_ptr release a reference-counted track: drop() gives back the reference from
	// constructAnimation() instead of deleting the object.
	void operator()(CAnimationTrack* t) const
	{
		if (t)
			t->drop();
	}
};
typedef std::unique_ptr<CAnimationTrack, Drop> TrackPtr;

// A quaternion slerp written from its definition, in double precision: the
// shorter arc, sin((1 - t) a) / sin a * q0 + sin(t a) / sin a * q1.
std::vector<double> referenceSlerp(std::vector<double> q0, const std::vector<double>& q1, double t)
{
	double dot = 0;
	for (int i = 0; i < 4; ++i)
		dot += q0[i] * q1[i];
	// q and -q are the same rotation. A negative dot product means the stored pair lies on the
	// long way round, so the first quaternion is negated, and the result takes the sign of the
	// second.
	if (dot < 0) {
		for (double& c : q0)
			c = -c;
		dot = -dot;
	}
	// Rounding can push the dot product of two unit quaternions slightly above 1, where acos gives
	// NaN.
	const double a = std::acos(std::min(1.0, dot));
	std::vector<double> r(4);
	// The division needs two different rotations: for equal ones a is 0 and so is sin(a).
	for (int i = 0; i < 4; ++i)
		r[i] = (std::sin((1 - t) * a) * q0[i] + std::sin(t * a) * q1[i]) / std::sin(a);
	return r;
}

// Returns x, y, z, w, the order in which the rotation keys are stored. The axis may have any
// length except zero, because it is divided by its length here.
std::vector<float> axisAngle(double angle, double x, double y, double z)
{
	const double n = std::sqrt(x * x + y * y + z * z);
	const double s = std::sin(angle / 2) / n;
	return {float(x * s), float(y * s), float(z * s), float(std::cos(angle / 2))};
}

} // namespace

// Keys at 0, 100, 200 ms (and a run of equal times): the key found and
// whether the value lies between two keys.
TEST(AnimationKeySearch, FindsTheKeyAtOrBeforeTheTime)
{
	NativeTrack track(SChannel::POSITION_X, {0, 100, 200}, std::vector<float>{0, 1, 2});
	// Two keys share the time 100, so the search has to choose between keys 1 and 2.
	NativeTrack equal(SChannel::POSITION_X, {0, 100, 100, 200}, std::vector<float>{0, 1, 2, 3});
	struct Case
	{
		const CAnimationRecord* record;
		int time;
		int key;
		bool between;
	} cases[] = {
	    {&track.Record, -20, 0, true}, // before the first key: key 0, factor clamps to 0
	    {&track.Record, 0, 0, false},   {&track.Record, 50, 0, true},   {&track.Record, 100, 1, false},
	    {&track.Record, 199, 1, true},  {&track.Record, 200, 2, false}, {&track.Record, 250, 2, false},
	    {&equal.Record, 100, 2, false}, // equal times: the last of them
	    {&equal.Record, 99, 0, true},   {&equal.Record, 150, 2, true},
	};
	for (const Case& c : cases) {
		// -1 is no valid key, so a search that leaves the output unset fails the check.
		int key = -1;
		EXPECT_EQ(c.between, c.record->findKeyFrameNo(0, c.time, key)) << c.time;
		EXPECT_EQ(c.key, key) << c.time;
	}
}

TEST(AnimationKeySearch, ValueAtATimeClampsAndSteps)
{
	// Three floats per key. At 175 ms the factor between the keys at 100 and 200 is 0.75, so X is
	// 10 + 0.75 * 20 = 25.
	NativeTrack linear(SChannel::POSITION, {0, 100, 200}, std::vector<float>{0, 0, 0, 10, 20, 30, 30, 60, 90});
	// The last argument, 0, selects stepping: at 150 ms the value is still that of the key at 100,
	// even though the caller asks for interpolation.
	NativeTrack step(SChannel::POSITION, {0, 100, 200}, std::vector<float>{0, 0, 0, 10, 20, 30, 30, 60, 90}, 0);
	// With one key there is nothing to interpolate, so any time gives that key's value.
	NativeTrack single(SChannel::POSITION, {500}, std::vector<float>{7, 8, 9});
	struct Case
	{
		const CAnimationRecord* record;
		int time;
		bool interpolate;
		core::vector3df expected;
	} cases[] = {
	    {&linear.Record, -20, true, {0, 0, 0}},    {&linear.Record, 50, true, {5, 10, 15}},
	    {&linear.Record, 100, true, {10, 20, 30}}, {&linear.Record, 175, true, {25, 50, 75}},
	    {&linear.Record, 250, true, {30, 60, 90}}, {&linear.Record, 50, false, {0, 0, 0}},
	    {&step.Record, 150, true, {10, 20, 30}},   {&single.Record, -1000, true, {7, 8, 9}},
	    {&single.Record, 500, true, {7, 8, 9}},    {&single.Record, 99999, true, {7, 8, 9}},
	};
	for (const Case& c : cases) {
		TrackPtr t(constructAnimation(c.record));
		ASSERT_TRUE(t);
		core::vector3df v(-1, -1, -1);
		int key = -1;
		t->getValue(c.time, &v, key, c.interpolate);
		EXPECT_FLOAT_EQ(c.expected.X, v.X) << c.time;
		EXPECT_FLOAT_EQ(c.expected.Y, v.Y) << c.time;
		EXPECT_FLOAT_EQ(c.expected.Z, v.Z) << c.time;
		core::vector3df target(-1, -1, -1);
		// Applying to a target must give exactly what getValue() gave, so the two paths are
		// compared without a tolerance.
		t->applyValue(c.time, &target, c.interpolate);
		EXPECT_EQ(v, target);
	}
}

TEST(AnimationKeySearch, RecordsWithTheSameIdYieldTheFirst)
{
	NativeTrack tracks[2] = {NativeTrack(SChannel::POSITION_X, {0}, std::vector<float>{1}),
	                         NativeTrack(SChannel::POSITION_X, {0}, std::vector<float>{2})};
	// NativeTrack names every record "anim", so both entries match the search. The records are
	// copied because findAnimation() takes them side by side in one array.
	CAnimationRecord records[2] = {tracks[0].Record, tracks[1].Record};
	EXPECT_EQ(&records[0], findAnimation(records, 2, "anim"));
	EXPECT_EQ(nullptr, findAnimation(records, 2, "other"));
}

TEST(AnimationInterpolation, RotationFollowsTheSphericalPath)
{
	const std::vector<float> q0 = axisAngle(0.3, 0, 0, 1);
	const std::vector<float> q1 = axisAngle(2.0, 1, 1, 0);
	std::vector<float> far = axisAngle(2.5, 0, 1, 1);
	for (float& c : far)
		c = -c; // the same rotation on the far side: the path must take the shorter arc
	std::vector<float> values = q0;
	values.insert(values.end(), q1.begin(), q1.end());
	values.insert(values.end(), far.begin(), far.end());
	NativeTrack track(SChannel::ROTATION, {0, 1000, 2000}, values);
	TrackPtr t(constructAnimation(&track.Record));
	ASSERT_TRUE(t);
	const int times[] = {0, 250, 500, 900, 1000, 1300, 1999};
	for (int time : times) {
		// Picks the pair of keys for the reference. Time 1000 belongs to the second pair, with
		// factor 0.
		const int k = time < 1000 ? 0 : 1;
		const double f = (time - 1000.0 * k) / 1000.0;
		const std::vector<double> a(values.begin() + 4 * k, values.begin() + 4 * k + 4);
		const std::vector<double> b(values.begin() + 4 * k + 4, values.begin() + 4 * k + 8);
		// On a key the track returns the stored quaternion as it is. The reference would not do so
		// at 1000 ms: the dot product with the negated third key is negative, so it would return
		// the second key with its sign turned.
		const std::vector<double> expected = f == 0 ? a : referenceSlerp(a, b, f);
		core::quaternion q;
		t->getValue(time, &q, true);
		// Components are compared, not rotations, so the track must also agree with the reference
		// on the sign. The tolerance covers float against double arithmetic.
		EXPECT_NEAR(expected[0], q.X, 2e-5) << time;
		EXPECT_NEAR(expected[1], q.Y, 2e-5) << time;
		EXPECT_NEAR(expected[2], q.Z, 2e-5) << time;
		EXPECT_NEAR(expected[3], q.W, 2e-5) << time;
	}
}

TEST(AnimationInterpolation, AngleKeyKeepsTheAxis)
{
	NativeTrack track(SChannel::ROTATION_ANGLE, {0}, std::vector<float>{1.5708f});
	TrackPtr t(constructAnimation(&track.Record));
	core::quaternion q;
	// The target starts as 0.3 rad about Z. The key holds an angle and no axis, so the axis in the
	// result can only come from the target.
	q.fromAngleAxis(0.3f, core::vector3df(0, 0, 1));
	t->applyValue(0, &q, true);
	float angle = 0;
	core::vector3df axis;
	q.toAngleAxis(angle, axis);
	EXPECT_NEAR(1.5708f, angle, 1e-5);
	EXPECT_NEAR(1.0f, axis.Z, 1e-6);
}

TEST(AnimationInterpolation, ComponentTracksWriteOneComponent)
{
	NativeTrack y(SChannel::POSITION_Y, {0, 100}, std::vector<float>{2, 4});
	NativeTrack scaleZ(SChannel::SCALE_Z, {0}, std::vector<float>{9});
	TrackPtr ty(constructAnimation(&y.Record));
	TrackPtr tz(constructAnimation(&scaleZ.Record));
	core::vector3df v(1, 1, 1);
	// A quarter of the way from 2 to 4 is 2.5; X and Z keep their 1.
	ty->applyValue(25, &v, true);
	EXPECT_EQ(core::vector3df(1, 2.5f, 1), v);
	// Applied to the same vector, so the 2.5 from the Y track must still be there afterwards.
	tz->applyValue(0, &v, true);
	EXPECT_EQ(core::vector3df(1, 2.5f, 9), v);
}

TEST(AnimationTrackKinds, LightColourKeepsAlpha)
{
	// Three bytes per key and no alpha. Bytes are scaled by 1/255, so 128 becomes 0.50196.
	NativeTrack track(SChannel::LIGHT_COLOR, {0, 100}, std::vector<unsigned char>{255, 0, 128, 0, 0, 0});
	TrackPtr t(constructAnimation(&track.Record));
	video::SColorf c(0.2f, 0.2f, 0.2f, 0.25f);
	t->applyValue(0, &c, true);
	EXPECT_FLOAT_EQ(1.0f, c.r);
	EXPECT_FLOAT_EQ(0.0f, c.g);
	EXPECT_NEAR(0.50196f, c.b, 1e-5);
	EXPECT_FLOAT_EQ(0.25f, c.a);
	t->applyValue(50, &c, true);
	// Half of 255 is 127.5, giving 0.5. Cutting it to a whole byte first would give 127 / 255,
	// about 0.498.
	EXPECT_FLOAT_EQ(0.5f, c.r);
}

TEST(AnimationTrackKinds, VisibilityUsesTheEarlierKey)
{
	// 0.5 and -2 hide the node, 1 and 1.5 show it. At 199 ms an interpolated value would be close
	// to -2, yet the node is still visible because the key at 100 decides.
	NativeTrack track(SChannel::VISIBILITY, {0, 100, 200, 300}, std::vector<float>{0.5f, 1.0f, -2.0f, 1.5f});
	TrackPtr t(constructAnimation(&track.Record));
	scene::CEmptySceneNode* node = new scene::CEmptySceneNode();
	const struct
	{
		int time;
		bool visible;
	} cases[] = {{0, false}, {50, false}, {100, true}, {199, true}, {200, false}, {300, true}};
	for (const auto& c : cases) {
		// The node is first put in the opposite state, so a track that writes nothing fails.
		node->setVisible(!c.visible);
		t->applyValue(c.time, node, true);
		EXPECT_EQ(c.visible, node->isVisible()) << c.time;
	}
	node->drop();
}

TEST(AnimationTrackKinds, TransparencySetsDiffuseAlpha)
{
	NativeTrack track(SChannel::TRANSPARENCY, {0, 100, 200}, std::vector<float>{0.5f, 1.0f, -1.0f});
	TrackPtr t(constructAnimation(&track.Record));
	video::SMaterial m;
	t->applyValue(0, &m, true);
	// 0.5 * 255 is 127.5 and the fraction is cut off.
	EXPECT_EQ(127u, m.DiffuseColor.A);
	t->applyValue(100, &m, true);
	EXPECT_EQ(255u, m.DiffuseColor.A);
	t->applyValue(200, &m, true);
	// The key is -1: a negative value ends at alpha 0 and does not wrap round to a large one.
	EXPECT_EQ(0u, m.DiffuseColor.A);
}

TEST(AnimationTrackKinds, ColourComponentStartsFromTheDefault)
{
	// The default bytes are red, green, blue, alpha. The track replaces red with 200 and takes the
	// other three from the default; SColor lists alpha first, hence (40, 200, 20, 30).
	NativeTrack red(22, {0}, std::vector<unsigned char>{200}, 1, {10, 20, 30, 40});
	TrackPtr t(constructAnimation(&red.Record));
	video::SColor out;
	t->getValue(0, &out, true);
	EXPECT_EQ(video::SColor(40, 200, 20, 30), out);

	// The ambient kind writes only a colour that differs.
	NativeTrack ambient(SChannel::AMBIENT + 1, {0}, std::vector<unsigned char>{200}, 1, {10, 20, 30, 40});
	TrackPtr ta(constructAnimation(&ambient.Record));
	video::SMaterial m;
	m.AmbientColor = video::SColor(40, 200, 20, 30);
	// The mask is cleared after the colour is set, so any bit found later comes from the track.
	m.ChangedMask = 0;
	ta->applyValue(0, &m, true);
	EXPECT_EQ(0u, m.ChangedMask);
	// Only red differs from the animated colour now, which is enough for the write and the change
	// mark.
	m.AmbientColor = video::SColor(40, 1, 20, 30);
	ta->applyValue(0, &m, true);
	EXPECT_EQ(video::SColor(40, 200, 20, 30), m.AmbientColor);
	// Compared with the whole constant, so every bit of EMC_PARAMETERS has to be set, not just one
	// of them.
	EXPECT_EQ(uint32_t(video::EMC_PARAMETERS), m.ChangedMask & video::EMC_PARAMETERS);

	// The diffuse whole colour interpolates the four bytes.
	NativeTrack diffuse(SChannel::DIFFUSE, {0, 100}, std::vector<unsigned char>{0, 100, 200, 255, 100, 200, 0, 255});
	TrackPtr td(constructAnimation(&diffuse.Record));
	m.ChangedMask = 0;
	td->applyValue(50, &m, true);
	// Halfway between the keys: red 0 to 100 gives 50, green 100 to 200 gives 150, blue 200 to 0
	// gives 100, and alpha stays 255.
	EXPECT_EQ(video::SColor(255, 50, 150, 100), m.DiffuseColor);
	EXPECT_TRUE(m.ChangedMask & video::EMC_DIFFUSE);
}

TEST(AnimationTrackKinds, TextureRotationTurnsAboutTheCentre)
{
	// One channel: the rotation (low byte 3), keys 0 and 90 degrees.
	NativeTrack track(259, {0, 100}, std::vector<float>{0.0f, 90.0f}, 1);
	TrackPtr t(constructAnimation(&track.Record));
	video::SMaterial m;
	t->applyValue(100, &m, true);
	// Asserted because the matrix is read through this pointer below.
	ASSERT_NE(nullptr, m.Layers[0].TextureMatrix);
	const double r = 90.0 / 180.0 * 3.141596;
	const float* M = m.Layers[0].TextureMatrix->pointer();
	EXPECT_NEAR(std::cos(r), M[0], 1e-6);
	EXPECT_NEAR(std::sin(r), M[1], 1e-6);
	EXPECT_NEAR(-std::sin(r), M[4], 1e-6);
	// The centre (0.5, 0.5) stays where it is: M * (0.5, 0.5, 1).
	EXPECT_NEAR(0.5, M[0] * 0.5 + M[4] * 0.5 + M[8], 1e-6);
	// M[8] and M[9] hold the shift that brings the centre back. At 90 degrees the rotation takes
	// (0.5, 0.5) to (-0.5, 0.5), so the shift is about (1, 0).
	EXPECT_NEAR(0.5, M[1] * 0.5 + M[5] * 0.5 + M[9], 1e-6);
	EXPECT_TRUE(m.ChangedMask & video::EMC_TEXTURE_MATRIX_0);
}

TEST(AnimationTrackTable, TypesSelectTheirClassesAndKinds)
{
	NativeTrack scaleX(SChannel::SCALE_X, {0}, std::vector<float>{1});
	TrackPtr t(constructAnimation(&scaleX.Record));
	// Scale tracks use the position classes, as both write parts of a vector.
	EXPECT_NE(nullptr, dynamic_cast<animation_track::CPositionX*>(t.get()));
	// A track object does not imply a kind on the record: the single-component type has none, so
	// code using getTrackKind() must expect null.
	EXPECT_EQ(nullptr, scaleX.Record.getTrackKind());

	NativeTrack scale(SChannel::SCALE, {0}, std::vector<float>{1, 1, 1});
	TrackPtr ts(constructAnimation(&scale.Record));
	EXPECT_NE(nullptr, dynamic_cast<animation_track::CPosition*>(ts.get()));
	EXPECT_EQ(&animation_track::CVector3dEx::s_Instance, scale.Record.getTrackKind());
	// For scale the two lookups differ: the record names CVector3dEx, while the track object
	// answers CPositionEx.
	EXPECT_EQ(&animation_track::CPositionEx::s_Instance, ts->getAnimationTrackEx());

	// Types with neither a class nor a kind. constructAnimation() answers null, so a caller must
	// test its result before use.
	for (uint16_t type : {uint16_t(0), uint16_t(27), uint16_t(62), uint16_t(256), uint16_t(262)}) {
		NativeTrack none(type, {0}, std::vector<float>{1});
		EXPECT_EQ(nullptr, constructAnimation(&none.Record)) << type;
		EXPECT_EQ(nullptr, none.Record.getTrackKind()) << type;
	}
	NativeTrack list(SChannel::IMAGE_FILE_LIST, {0, 100, 200}, std::vector<int32_t>{3, 4, 5});
	TrackPtr tl(constructAnimation(&list.Record));
	EXPECT_EQ(nullptr, tl->getAnimationTrackEx());
	EXPECT_EQ(nullptr, list.Record.getTrackKind());
}

TEST(AnimationTrackKinds, ImageListWrapsIntoItsPeriod)
{
	NativeTrack list(SChannel::IMAGE_FILE_LIST, {0, 100, 200}, std::vector<int32_t>{3, 4, 5});
	TrackPtr t(constructAnimation(&list.Record));
	auto* images = dynamic_cast<animation_track::CImageFileList*>(t.get());
	ASSERT_NE(nullptr, images);
	EXPECT_EQ(200, images->getPeriod());
	// 250 wraps to 50, before the key at 100, and shows 3; 350 wraps to 150 and shows 4. A
	// negative time does not count back from the end: -50 would then become 150 and show 4, but
	// the first frame is expected.
	const int cases[][2] = {{0, 3}, {150, 4}, {250, 3}, {350, 4}, {-50, 3}};
	for (const auto& c : cases) {
		int32_t frame = -1;
		images->getValue(c[0], &frame);
		EXPECT_EQ(c[1], frame) << c[0];
	}
}

TEST(AnimationBlending, VectorsMoveTowardsEachByRelativeWeight)
{
	const auto& kind = animation_track::CPositionEx::s_Instance;
	const core::vector3df v[3] = {{0, 0, 0}, {8, 0, 0}, {0, 8, 0}};
	struct Case
	{
		int count;
		float w[3];
		core::vector3df expected;
	} cases[] = {
	    {1, {0.5f, 0, 0}, {0, 0, 0}},   {2, {1, 3, 0}, {6, 0, 0}},
	    {2, {0, 3, 0}, {8, 0, 0}},                                 // a weight of 0 does not count
	    {2, {1e-40f, 1, 0}, {8, 0, 0}},                            // nor does a denormal
	    {2, {2, 0, 0}, {0, 0, 0}},      {3, {1, 1, 2}, {2, 4, 0}}, // (0 -> 8 by 1/2) = 4, then towards (0, 8) by 2/4
	};
	for (const Case& c : cases) {
		core::vector3df out(-1, -1, -1);
		// The blend runs in steps: each value pulls the result towards itself by its weight over
		// the sum of weights so far. Weights 1 and 3 move 0 towards 8 by 3/4, giving 6.
		kind.getBlendedValue(v, c.w, c.count, &out);
		EXPECT_NEAR(c.expected.X, out.X, 1e-5) << c.count << " " << c.w[0];
		EXPECT_NEAR(c.expected.Y, out.Y, 1e-5) << c.count << " " << c.w[0];
	}
	// No values: out keeps its value.
	core::vector3df out(1, 2, 3);
	kind.getBlendedValue(v, cases[0].w, 0, &out);
	EXPECT_EQ(core::vector3df(1, 2, 3), out);
	// Added: the weighted sum.
	const float w[3] = {1, 0.5f, 0.25f};
	// X is 0.5 * 8 = 4 and Y is 0.25 * 8 = 2. The earlier (1, 2, 3) in out is replaced, not added
	// to.
	kind.getAddedValue(v, w, 3, &out);
	EXPECT_EQ(core::vector3df(4, 2, 0), out);
}

TEST(AnimationBlending, RotationsAndFloats)
{
	const auto& kind = animation_track::CQuaternionEx::s_Instance;
	core::quaternion q[2];
	q[0].fromAngleAxis(0.0f, core::vector3df(0, 0, 1));
	q[1].fromAngleAxis(1.0f, core::vector3df(0, 0, 1));
	// The weights add up to 1.3, so dividing by the sum would stop short of the second rotation.
	const float exact[2] = {0.3f, 1.0f};
	core::quaternion out;
	kind.getBlendedValue(q, exact, 2, &out);
	EXPECT_EQ(q[1].Z, out.Z); // a second weight of exactly 1 gives the second value
	const float equal[2] = {1.0f, 3.0f};
	kind.getBlendedValue(q, equal, 2, &out);
	float angle = 0;
	core::vector3df axis;
	out.toAngleAxis(angle, axis);
	EXPECT_NEAR(0.75f, angle, 1e-5); // three quarters of the way along the arc

	const float values[3] = {1, 2, 4};
	const float weights[3] = {0.5f, 0.25f, 2};
	float sum = 0;
	// For floats this is a plain weighted sum with no division by the total weight: 0.5 + 0.5 + 8
	// = 9.
	animation_track::CFloatEx::s_Instance.getBlendedValue(values, weights, 3, &sum);
	EXPECT_FLOAT_EQ(9.0f, sum);
}

TEST(AnimationBlending, WeightedValueMovesOutTowardsTheKey)
{
	NativeTrack track(SChannel::POSITION, {0}, std::vector<float>{10, 20, 30});
	const IAnimationTrackEx* kind = track.Record.getTrackKind();
	core::vector3df out(0, 0, 0);
	kind->getValue(&track.Record, 0, &out, 0.25f, true);
	// A weight of 0.25 from a zero start gives a quarter of the key (10, 20, 30).
	EXPECT_EQ(core::vector3df(2.5f, 5, 7.5f), out);
	// The weighted target forms write nothing.
	core::vector3df target(1, 1, 1);
	kind->applyValue(&track.Record, 0, &target, 0.25f, true);
	EXPECT_EQ(core::vector3df(1, 1, 1), target);
}

TEST(AnimationRelativeValues, ValuesRelativeToABaseKey)
{
	NativeTrack track(SChannel::POSITION, {0, 100, 200}, std::vector<float>{1, 1, 1, 3, 5, 7, 5, 9, 13});
	const IAnimationTrackEx* kind = track.Record.getTrackKind();
	core::vector3df out;
	int key = -1;
	// Base key 0 is (1, 1, 1); halfway between (2, 4, 6) and (4, 8, 12).
	kind->getValue(&track.Record, 0, 150, &out, key, true);
	// At 150 ms the plain value is (4, 7, 10), halfway between the last two keys; taking off the
	// base (1, 1, 1) leaves (3, 6, 9).
	EXPECT_EQ(core::vector3df(3, 6, 9), out);
	// The key returned is the one at or before the time, not the base key.
	EXPECT_EQ(1, key);
}

TEST(AnimationWeightedVertex, AddAndSetFollowTheWeight)
{
	// Destination: vertices of 16 bytes (a position and one more float);
	// source: packed positions.
	const float src[6] = {1, 2, 3, 4, 5, 6};
	struct Case
	{
		// A weight of 0 or a denormal leaves the destination alone in both functions, so setting
		// with weight 0 keeps the 10 and does not write 0.
		float weight;
		float added0; // dst[0] after adding to 10
		float set0;   // dst[0] after setting over 10
	} cases[] = {{0.0f, 10, 10}, {1e-40f, 10, 10}, {1.0f, 11, 1}, {0.5f, 10.5f, 0.5f}, {-2.0f, 8, -2}};
	for (const Case& c : cases) {
		float add[8] = {10, 10, 10, 99, 10, 10, 10, 99};
		addWeightedVertex(add, 16, src, 12, c.weight, 2);
		EXPECT_FLOAT_EQ(c.added0, add[0]) << c.weight;
		// add[6] is Z of the second vertex, whose source value is 6 against 1 for add[0], so it
		// changes six times as much: with weight 0.5 it becomes 13.
		EXPECT_FLOAT_EQ(10 + (c.added0 - 10) * 6, add[6]) << c.weight;
		// The fourth float of each vertex is not part of the position and must keep its 99.
		EXPECT_EQ(99.0f, add[3]);
		float set[8] = {10, 10, 10, 99, 10, 10, 10, 99};
		setWeightedVertex(set, 16, src, 12, c.weight, 2);
		EXPECT_FLOAT_EQ(c.set0, set[0]) << c.weight;
		EXPECT_EQ(99.0f, set[7]);
	}
	// Weight 1 with packed strides copies the block.
	float packed[6] = {};
	setWeightedVertex(packed, 12, src, 12, 1.0f, 2);
	EXPECT_EQ(0, std::memcmp(packed, src, sizeof(src)));
}
