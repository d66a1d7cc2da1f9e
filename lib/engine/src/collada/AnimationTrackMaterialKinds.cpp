/*
 * Computes animated material values, namely colours and the texture transform of layer 0, and
 * writes them into a material. The colour appliers each set one material colour and record the
 * change in ChangedMask, while SColorOps mixes several weighted colours into one.
 * CTextureTransformEx reads its channels from an animation record into an SData, either by key
 * index or by time, and applyValueEx turns that into a texture matrix.
 */
#include "collada/AnimationTrackMaterialKinds.h"

#include "core/CMatrix4.h"
#include "core/vector2d.h"
#include "video/EMaterialFlags.h"

namespace engine
{
namespace collada
{
namespace animation_track
{

const CTransparencyEx CTransparencyEx::Instance{};
const CTextureTransformEx CTextureTransformEx::s_Instance{};

void CColorMaterialDiffuseApplyValueEx::applyValueEx(video::SMaterial& m, const video::SColor& value)
{
	// Returning early on an equal colour keeps ChangedMask and the batching check for real
	// changes.
	if (m.DiffuseColor == value)
		return;
	m.ChangedMask |= video::EMC_DIFFUSE;
	m.DiffuseColor = value;
	m.checkIfDiffuseIsBatchable();
}

void CColorMaterialAmbientApplyValueEx::applyValueEx(video::SMaterial& m, const video::SColor& value)
{
	if (m.AmbientColor == value)
		return;
	// Ambient, specular and emissive share the EMC_PARAMETERS bit; diffuse uses EMC_DIFFUSE.
	m.ChangedMask |= video::EMC_PARAMETERS;
	m.AmbientColor = value;
	m.checkIfDiffuseIsBatchable();
}

void CColorMaterialSpecularApplyValueEx::applyValueEx(video::SMaterial& m, const video::SColor& value)
{
	if (m.SpecularColor == value)
		return;
	m.ChangedMask |= video::EMC_PARAMETERS;
	m.SpecularColor = value;
}

void CColorMaterialEmissiveApplyValueEx::applyValueEx(video::SMaterial& m, const video::SColor& value)
{
	if (m.EmissiveColor == value)
		return;
	m.ChangedMask |= video::EMC_PARAMETERS;
	m.EmissiveColor = value;
}

// Each step moves the running mix towards the next colour by that colour's share of the weight so
// far, which gives a weighted average without the weights having to add up to 1. With weights 1, 1
// and 2 the third colour is mixed in by 2 / 4 = 0.5. A count of zero or less leaves out unwritten.
void SColorOps::getBlendedValueEx(const video::SColor* v, const float* w, int count, video::SColor& out)
{
	// getInterpolated(other, f) is this at f = 1: moving from a towards b by
	// f is a.getInterpolated(b, 1 - f).
	if (count <= 0)
		return;
	if (count == 1) {
		out = v[0];
		return;
	}
	if (count == 2) {
		// Two weights that both fail the test give v[1], and the division below is not reached.
		if (!weightCounts(w[0]))
			out = v[1];
		else if (!weightCounts(w[1]))
			out = v[0];
		else
			out = v[0].getInterpolated(v[1], 1.0f - w[1] / (w[0] + w[1]));
		return;
	}
	// v[0] is the seed even when its weight is 0: the first counting colour then has the share w /
	// w = 1 and replaces it. If no later weight counts, v[0] is the result.
	video::SColor acc = v[0];
	float total = w[0];
	for (int i = 1; i < count; ++i) {
		if (!weightCounts(w[i]))
			continue;
		total += w[i];
		acc = acc.getInterpolated(v[i], 1.0f - w[i] / total);
	}
	out = acc;
}

void SColorOps::getAddedValueEx(const video::SColor* v, const float* w, int count, video::SColor& out)
{
	float r = 0.0f, g = 0.0f, b = 0.0f;
	for (int i = 0; i < count; ++i) {
		if (!weightCounts(w[i]))
			continue;
		r += float(v[i].R) * w[i];
		g += float(v[i].G) * w[i];
		b += float(v[i].B) * w[i];
	}
	// The mask keeps the low eight bits of each sum, so totals need to stay within 0 to 255; 300
	// would come out as 44.
	out = video::SColor(0, core::toU32(r) & 0xFFu, core::toU32(g) & 0xFFu, core::toU32(b) & 0xFFu);
}

namespace
{

//! The field a channel type's low byte names; other values set nothing.
void setField(SData& data, uint16_t type, float value)
{
	// The texture transform types 257 to 261 are 0x101 to 0x105, so 259 has the low byte 3 and
	// sets Rotation.
	switch (type & 0xFFu) {
	case 1: data.TranslationU = value; break;
	case 2: data.TranslationV = value; break;
	case 3: data.Rotation = value; break;
	case 4: data.ScaleU = value; break;
	case 5: data.ScaleV = value; break;
	default: break;
	}
}

float channelKey(const CAnimationRecord* a, uint32_t i, int k) { return readKeyFloat(a->getOutput(i, uint32_t(k))); }

// Fills every field before the channels are read, so a field that no channel animates still has a
// defined value.
void start(const CAnimationRecord* a, SData& data)
{
	// The bytes may lie unaligned in a file image, hence the copy. It relies on SData having the
	// 20 bytes that CAnimationRecord::getDefaultValueSize gives for these types.
	if (const unsigned char* d = a->getDefaultValue())
		std::memcpy(&data, d, sizeof(SData));
	else
		CTextureTransformEx::getIdentityValueEx(data);
}

} // namespace

// The key-based forms take key k of every channel that has it.

void CTextureTransformEx::getKeyBasedValueEx(const CAnimationRecord* a, int k, SData& out)
{
	// Sampler i drives channel i. Nothing is filled in first here, so a field without a channel or
	// without key k keeps what the caller put in out.
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i)
		if (uint32_t(k) < a->getKeyCount(i))
			setField(out, a->getChannel(i).Type, channelKey(a, i, k));
}

void CTextureTransformEx::getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, SData& out)
{
	// Only k1 is tested against the key count, so k0 must not be greater than k1.
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i)
		if (uint32_t(k1) < a->getKeyCount(i))
			setField(out, a->getChannel(i).Type, core::lerp(channelKey(a, i, k0), channelKey(a, i, k1), t));
}

void CTextureTransformEx::getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, SData& out)
{
	// Gives the change from the base key kb to key k; a channel lacking either key is skipped.
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i)
		if (uint32_t(k) < a->getKeyCount(i) && uint32_t(kb) < a->getKeyCount(i))
			setField(out, a->getChannel(i).Type, channelKey(a, i, k) - channelKey(a, i, kb));
}

void CTextureTransformEx::getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, SData& out)
{
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i)
		if (uint32_t(k1) < a->getKeyCount(i) && uint32_t(kb) < a->getKeyCount(i)) {
			// The base is taken off both ends before interpolating. With base 2, keys 4 and 8 and
			// t = 0.5 the result is lerp(2, 6) = 4.
			const float base = channelKey(a, i, kb);
			setField(out, a->getChannel(i).Type,
			         core::lerp(channelKey(a, i, k0) - base, channelKey(a, i, k1) - base, t));
		}
}

void CTextureTransformEx::getBlendedValueEx(const SData* v, const float* w, int count, SData& out)
{
	SData sum;
	getIdentityValueEx(sum);
	// The weights are used as given, not divided by their total. Summing into a local lets out be
	// one of the elements of v.
	for (int i = 0; i < count; ++i) {
		sum.TranslationU += v[i].TranslationU * w[i];
		sum.TranslationV += v[i].TranslationV * w[i];
		sum.Rotation += v[i].Rotation * w[i];
		sum.ScaleU += v[i].ScaleU * w[i];
		sum.ScaleV += v[i].ScaleV * w[i];
	}
	out = sum;
}

void CTextureTransformEx::getValueEx(const CAnimationRecord* a, int time, SData& data, bool interpolate)
{
	start(a, data);
	// Each sampler is searched separately because the channels may have different key times.
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i) {
		int k = 0;
		float t = 0.0f;
		// findKeys returns true only when another key follows k, so reading k + 1 stays in range.
		const float value = a->findKeys(i, time, interpolate, k, t)
		                        ? core::lerp(channelKey(a, i, k), channelKey(a, i, k + 1), t)
		                        : channelKey(a, i, k);
		setField(data, a->getChannel(i).Type, value);
	}
}

void CTextureTransformEx::getValueEx(const CAnimationRecord* a, int baseTime, int time, SData& data, bool interpolate)
{
	start(a, data);
	for (uint32_t i = 0; i < a->getSamplerCount(); ++i) {
		int kb = 0;
		// Only the index is wanted here: the base is the whole key at or before baseTime, even
		// when interpolate is set.
		a->findKeyFrameNo(i, baseTime, kb);
		int k = 0;
		float t = 0.0f;
		const float value = a->findKeys(i, time, interpolate, k, t)
		                        ? core::lerp(channelKey(a, i, k), channelKey(a, i, k + 1), t)
		                        : channelKey(a, i, k);
		setField(data, a->getChannel(i).Type, value - channelKey(a, i, kb));
	}
}

void CTextureTransformEx::applyValueEx(const SData& data, void* target)
{
	video::SMaterial& m = *static_cast<video::SMaterial*>(target);
	// The rotation uses the constant 3.141596, slightly above pi, as the
	// content was authored against.
	const float rotation = data.Rotation / 180.0f * 3.141596f;
	core::matrix4 matrix;
	// The stored rotation is in degrees, so 90 becomes about 1.5708, and it turns about the
	// texture centre (0.5, 0.5).
	matrix.buildTextureTransform(rotation, core::vector2df(0.5f, 0.5f),
	                             core::vector2df(data.TranslationU, data.TranslationV),
	                             core::vector2df(data.ScaleU, data.ScaleV));
	// No comparison comes first as it does for the colours, so each apply marks the matrix as
	// changed.
	m.ChangedMask |= video::EMC_TEXTURE_MATRIX_0;
	m.Layers[0].setTextureMatrix(matrix);
}

// The int reference is left unwritten, since each sampler finds a key of its own.
void CTextureTransformEx::getValue(const CAnimationRecord* a, int time, void* out, int&, bool interpolate) const
{
	getValueEx(a, time, *static_cast<SData*>(out), interpolate);
}

void CTextureTransformEx::getValue(const CAnimationRecord* a, int baseTime, int time, void* out, int&,
                                   bool interpolate) const
{
	getValueEx(a, baseTime, time, *static_cast<SData*>(out), interpolate);
}

void CTextureTransformEx::applyValue(const CAnimationRecord* a, int time, void* target, int&, bool interpolate) const
{
	SData data;
	getValueEx(a, time, data, interpolate);
	applyValueEx(data, target);
}

} // namespace animation_track
} // namespace collada
} // namespace engine
