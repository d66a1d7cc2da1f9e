#pragma once
// PENDING(video): bloom and the hit and bomb flashes are kept, not drawn.
// The post-effect manager behind the driver's post-processing hook. It keeps
// the bloom settings that the game makes and draws nothing: a frame drawn with
// bloom on looks like one drawn without it. It never reads its fields, and it
// holds no references on the textures it is given.
#include "engineMemory.h"

namespace engine
{
namespace video
{
class ITexture;
} // namespace video
} // namespace engine

namespace LibEffects
{

struct TFloatColor4
{
	TFloatColor4() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
	//! All four components the same.
	explicit TFloatColor4(float v) : r(v), g(v), b(v), a(v) {}

	float r, g, b, a;
};

class Manager
{
public:
	ENGINE_ALLOCATION_OPERATORS

	Manager();
	~Manager();

	void Init();
	void Begin();
	void Render();

	void SetBloomThreshold(float v) { BloomThreshold = TFloatColor4(v); }
	void SetBloomFactor(float v) { BloomFactor = TFloatColor4(v); }
	void SetColorSceneFactor(float v) { ColorSceneFactor = TFloatColor4(v); }

	TFloatColor4 SpareColor1;
	//! Set by the game while an explosion or hit effect runs.
	float EffectAmount;
	TFloatColor4 SpareColor2;
	TFloatColor4 BloomThreshold;
	TFloatColor4 SpareColor3;
	TFloatColor4 ColorSceneFactor;
	TFloatColor4 BloomFactor;
	engine::video::ITexture* GradientTexture;
	engine::video::ITexture* NoiseTexture;
	engine::video::ITexture* VignetteTexture;
	//! Set by the game every frame.
	unsigned EffectFlags;
};

} // namespace LibEffects
