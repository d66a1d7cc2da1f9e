#pragma once
// The track kinds whose target is a video material: the ambient, diffuse,
// specular and emissive colours (whole, or one component), the transparency
// (diffuse alpha) and the texture transform of texture layer 0. A colour
// reaches the material only when it differs from the one there, marking the
// material's changed groups so its hash and batching follow.
#include "collada/CAnimationTrackEx.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{
namespace animation_track
{

// How a colour reaches a material (A).
struct CColorMaterialDiffuseApplyValueEx
{
	static video::SColor& field(video::SMaterial& m) { return m.DiffuseColor; }
	static void applyValueEx(video::SMaterial& m, const video::SColor& value);
};
struct CColorMaterialAmbientApplyValueEx
{
	static video::SColor& field(video::SMaterial& m) { return m.AmbientColor; }
	static void applyValueEx(video::SMaterial& m, const video::SColor& value);
};
struct CColorMaterialSpecularApplyValueEx
{
	static video::SColor& field(video::SMaterial& m) { return m.SpecularColor; }
	static void applyValueEx(video::SMaterial& m, const video::SColor& value);
};
struct CColorMaterialEmissiveApplyValueEx
{
	static video::SColor& field(video::SMaterial& m) { return m.EmissiveColor; }
	static void applyValueEx(video::SMaterial& m, const video::SColor& value);
};

// How a key becomes a colour (K): the whole colour (4 bytes per key) or one
// byte of it (1 byte per key; red 0, green 1, blue 2, alpha 3).
struct CColorSetComponent
{
	static constexpr int Component = -1;
};
template <int C>
struct CColorComponentSet
{
	static constexpr int Component = C;
};
typedef CColorComponentSet<0> CColorRedSetComponent;
typedef CColorComponentSet<1> CColorGreenSetComponent;
typedef CColorComponentSet<2> CColorBlueSetComponent;
typedef CColorComponentSet<3> CColorAlphaSetComponent;

//! Shared colour operations (blending, adding) of every colour kind.
struct SColorOps : SKindDefaults<video::SColor>
{
	//! Left open by the format; the colour kinds answer opaque white.
	static void getIdentityValueEx(video::SColor& out) { out = video::SColor(255, 255, 255, 255); }
	static void getBlendedValueEx(const video::SColor* v, const float* w, int count, video::SColor& out);
	static void getAddedValueEx(const video::SColor* v, const float* w, int count, video::SColor& out);
};

//! One of the twenty material colour kinds; `target` is a video::SMaterial.
template <class A, class K>
class CColorCommonVirtualEx : public TAnimationTrackEx<CColorCommonVirtualEx<A, K>, video::SColor>, public SColorOps
{
public:
	static void start(const CAnimationRecord* a, video::SColor& out)
	{
		if (const unsigned char* d = a->getDefaultValue())
			std::memcpy(&out, d, 4);
	}
	static video::SColor colour(const CAnimationRecord* a, int k)
	{
		video::SColor c;
		std::memcpy(&c, a->getOutput(0, uint32_t(k)), 4);
		return c;
	}
	static unsigned char byte(const CAnimationRecord* a, int k) { return *a->getOutput(0, uint32_t(k)); }
	static unsigned char& component(video::SColor& c)
	{
		return K::Component == 0 ? c.R : (K::Component == 1 ? c.G : (K::Component == 2 ? c.B : c.A));
	}
	static void minusRGB(video::SColor& c, const video::SColor& base)
	{
		c.R = static_cast<unsigned char>(c.R - base.R);
		c.G = static_cast<unsigned char>(c.G - base.G);
		c.B = static_cast<unsigned char>(c.B - base.B);
	}

	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, video::SColor& out)
	{
		start(a, out);
		if (K::Component < 0)
			out = colour(a, k);
		else
			component(out) = byte(a, k);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, video::SColor& out)
	{
		start(a, out);
		if (K::Component < 0)
			out = colour(a, k0).getInterpolated(colour(a, k1), 1.0f - t);
		else
			component(out) = core::lerp(byte(a, k0), byte(a, k1), t);
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, video::SColor& out)
	{
		start(a, out);
		if (K::Component < 0) {
			out = colour(a, k);
			minusRGB(out, colour(a, kb));
		} else {
			component(out) = static_cast<unsigned char>(byte(a, k) - byte(a, kb));
		}
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, video::SColor& out)
	{
		start(a, out);
		if (K::Component < 0) {
			out = colour(a, k0).getInterpolated(colour(a, k1), 1.0f - t);
			minusRGB(out, colour(a, kb));
		} else {
			const unsigned char base = byte(a, kb);
			component(out) = core::lerp(static_cast<unsigned char>(byte(a, k0) - base),
			                            static_cast<unsigned char>(byte(a, k1) - base), t);
		}
	}
	static void applyValueEx(const video::SColor& value, void* target)
	{
		A::applyValueEx(*static_cast<video::SMaterial*>(target), value);
	}
	static void retrieveValueEx(const void* target, video::SColor& out)
	{
		out = A::field(*const_cast<video::SMaterial*>(static_cast<const video::SMaterial*>(target)));
	}

	static const CColorCommonVirtualEx& getInstance()
	{
		static const CColorCommonVirtualEx instance;
		return instance;
	}
};

//! Transparency: one float per key, the diffuse alpha in 0 .. 1. Its values
//! and targets are whole materials, and evaluating already sets the alpha.
class CTransparencyEx : public TAnimationTrackEx<CTransparencyEx, video::SMaterial>,
                        public SKindDefaults<video::SMaterial>
{
public:
	static float key(const CAnimationRecord* a, int k) { return readKeyFloat(a->getOutput(0, uint32_t(k))); }
	static void setAlpha(video::SMaterial& out, float alpha)
	{
		out.setDiffuseAlpha(core::toU32(alpha * 255.0f) & 0xFFu);
	}
	static void getIdentityValueEx(video::SMaterial& out) { out = video::SMaterial(); }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, video::SMaterial& out)
	{
		setAlpha(out, key(a, k));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, video::SMaterial& out)
	{
		const float f0 = key(a, k0);
		setAlpha(out, f0 + t * (key(a, k1) - f0));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, video::SMaterial& out)
	{
		setAlpha(out, key(a, k) - key(a, kb));
	}
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, video::SMaterial& out)
	{
		const float base = key(a, kb);
		const float f0 = key(a, k0) - base;
		setAlpha(out, f0 + t * (key(a, k1) - base - f0));
	}
	//! Materials are not summed; a blend leaves the value as it is.
	static void getBlendedValueEx(const video::SMaterial*, const float*, int, video::SMaterial&) {}
	static void getAddedValueEx(const video::SMaterial*, const float*, int, video::SMaterial&) {}
	static void applyValueEx(const video::SMaterial& value, void* target)
	{
		*static_cast<video::SMaterial*>(target) = value;
	}
	static void retrieveValueEx(const void* target, video::SMaterial& out)
	{
		out = *static_cast<const video::SMaterial*>(target);
	}

	// Evaluating into the target is applying: no material is copied.
	void applyKeyBasedValue(const CAnimationRecord* a, int k0, int k1, float t, void* target) const override
	{
		getKeyBasedValueEx(a, k0, k1, t, *static_cast<video::SMaterial*>(target));
	}
	void applyKeyBasedValue(const CAnimationRecord* a, int kb, int k0, int k1, float t, void* target) const override
	{
		getKeyBasedValueEx(a, kb, k0, k1, t, *static_cast<video::SMaterial*>(target));
	}
	void applyKeyBasedValue(const CAnimationRecord* a, int k, void* target) const override
	{
		getKeyBasedValueEx(a, k, *static_cast<video::SMaterial*>(target));
	}
	void applyKeyBasedValue(const CAnimationRecord* a, int kb, int k, void* target) const override
	{
		getKeyBasedValueEx(a, kb, k, *static_cast<video::SMaterial*>(target));
	}
	using TAnimationTrackEx<CTransparencyEx, video::SMaterial>::applyKeyBasedValue;

	static const CTransparencyEx Instance;
};

//! The fields a texture transform animates, in the order of the channel
//! types' low byte 1 .. 5.
struct SData
{
	float TranslationU;
	float TranslationV;
	//! Degrees.
	float Rotation;
	float ScaleU;
	float ScaleV;
};

//! Texture transform of layer 0: one sampler and one channel per animated
//! field; the target is a video::SMaterial.
class CTextureTransformEx : public TAnimationTrackEx<CTextureTransformEx, SData>, public SKindDefaults<SData>
{
public:
	static void getIdentityValueEx(SData& out) { out = SData{0.0f, 0.0f, 0.0f, 1.0f, 1.0f}; }
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k, SData& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int k0, int k1, float t, SData& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k, SData& out);
	static void getKeyBasedValueEx(const CAnimationRecord* a, int kb, int k0, int k1, float t, SData& out);
	static void getBlendedValueEx(const SData* v, const float* w, int count, SData& out);
	static void getAddedValueEx(const SData* v, const float* w, int count, SData& out)
	{
		getBlendedValueEx(v, w, count, out);
	}
	//! Every channel at `time` over the record's default value (the identity
	//! when the record has none).
	static void getValueEx(const CAnimationRecord* a, int time, SData& data, bool interpolate);
	static void getValueEx(const CAnimationRecord* a, int baseTime, int time, SData& data, bool interpolate);
	static void applyValueEx(const SData& data, void* target);
	static void retrieveValueEx(const void*, SData&) {}

	void getValue(const CAnimationRecord* a, int time, void* out, int& key, bool interpolate) const override;
	void getValue(const CAnimationRecord* a, int baseTime, int time, void* out, int& key,
	              bool interpolate) const override;
	void applyValue(const CAnimationRecord* a, int time, void* target, int& key, bool interpolate) const override;
	using TAnimationTrackEx<CTextureTransformEx, SData>::getValue;
	using TAnimationTrackEx<CTextureTransformEx, SData>::applyValue;

	static const CTextureTransformEx s_Instance;
};

} // namespace animation_track
} // namespace collada
} // namespace engine
