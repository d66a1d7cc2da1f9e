/*
 * Maps a numeric channel type to the object that evaluates it, and builds the matching track for a
 * record. getAnimationTrackEx returns shared static kinds, while constructAnimation allocates a
 * new track for the caller. Both use the same range tests for float and colour types and return
 * null for a type they do not know.
 */
#include "collada/AnimationTrackTable.h"

#include "collada/AnimationTrackMaterialKinds.h"
#include "collada/AnimationTrackNodeKinds.h"
#include "collada/CAnimationRecord.h"
#include "collada/CAnimationTrack.h"

namespace engine
{
namespace collada
{

using namespace animation_track;

namespace
{

// The colour kinds of one material colour, whole colour then red, green,
// blue and alpha.
template <class A>
const IAnimationTrackEx* colourKind(int component)
{
	// Callers pass 0 to 4; whatever is not 0 to 3 gives alpha.
	switch (component) {
	case 0: return &CColorCommonVirtualEx<A, CColorSetComponent>::getInstance();
	case 1: return &CColorCommonVirtualEx<A, CColorRedSetComponent>::getInstance();
	case 2: return &CColorCommonVirtualEx<A, CColorGreenSetComponent>::getInstance();
	case 3: return &CColorCommonVirtualEx<A, CColorBlueSetComponent>::getInstance();
	default: return &CColorCommonVirtualEx<A, CColorAlphaSetComponent>::getInstance();
	}
}

const IAnimationTrackEx* materialColourKind(uint16_t type)
{
	// Each material colour has five consecutive types, and subtracting the first gives the
	// component: 49 - 47 = 2 is ambient green.
	if (type >= 21 && type <= 25)
		return colourKind<CColorMaterialDiffuseApplyValueEx>(type - 21);
	if (type >= 47 && type <= 51)
		return colourKind<CColorMaterialAmbientApplyValueEx>(type - 47);
	if (type >= 52 && type <= 56)
		return colourKind<CColorMaterialSpecularApplyValueEx>(type - 52);
	if (type >= 57 && type <= 61)
		return colourKind<CColorMaterialEmissiveApplyValueEx>(type - 57);
	return nullptr;
}

// 33 and 39 lie inside the range but hold vectors, so they are left to the switches.
bool isFloatProperty(uint16_t type) { return type >= 28 && type <= 46 && type != 33 && type != 39; }

} // namespace

const IAnimationTrackEx* getAnimationTrackEx(uint16_t type)
{
	// Types 11, 12, 13 and 15 give null here although constructAnimation builds tracks for them,
	// so a null kind does not mean that a type has no track.
	switch (type) {
	case 1: return &CPositionEx::s_Instance;
	case 2: return &CPositionXEx::s_Instance;
	case 3: return &CPositionYEx::s_Instance;
	case 4: return &CPositionZEx::s_Instance;
	case 5: return &CQuaternionEx::s_Instance;
	case 9: return &CQuaternionAngleEx::s_Instance;
	case 10:
	case 33:
	case 39: return &CVector3dEx::s_Instance;
	case 14: return &CWeightEx::s_Instance;
	case 16: return &CLightColorEx::s_Instance;
	case 20: return &CVisibilityEx::s_Instance;
	case 26: return &CTransparencyEx::Instance;
	default: break;
	}
	if (isFloatProperty(type))
		return &CFloatEx::s_Instance;
	// The five types share one kind, which picks the field from each channel's own type.
	if (type >= 257 && type <= 261)
		return &CTextureTransformEx::s_Instance;
	return materialColourKind(type);
}

CAnimationTrack* constructAnimation(const CAnimationRecord* record)
{
	if (!record)
		return nullptr;
	const uint16_t type = record->getType();
	// A record the load pass could not evaluate has no samplers.
	if (record->getSamplerCount() == 0)
		return nullptr;
	// Types 10 to 13 reuse the position tracks of 1 to 4, although the table above gives type 10
	// the plain vector kind.
	switch (type) {
	case 1:
	case 10: return new CPosition(record);
	case 2:
	case 11: return new CPositionX(record);
	case 3:
	case 12: return new CPositionY(record);
	case 4:
	case 13: return new CPositionZ(record);
	case 5: return new CQuaternion(record);
	case 9: return new CQuaternionAngle(record);
	case 14: return new CWeight(record);
	case 15: return new CImageFileList(record);
	case 16: return new CLightColor(record);
	case 20: return new CVisibility(record);
	case 26: return new CTransparency(record);
	case 33:
	case 39: return new CVector3d(record);
	default: break;
	}
	if (isFloatProperty(type))
		return new CFloat(record);
	if (type >= 257 && type <= 261)
		return new CTextureTransform(record);
	// One track class serves all the colour types; the kind passed in decides which colour and
	// component it writes.
	if (const IAnimationTrackEx* colour = materialColourKind(type))
		return new CColorCommonVirtual(record, colour);
	return nullptr;
}

} // namespace collada
} // namespace engine
