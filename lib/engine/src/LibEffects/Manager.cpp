/*
 * Starts with a zero effect amount, no flags and null textures; its methods have empty bodies.
 */
#include "LibEffects/Manager.h"

namespace LibEffects
{

Manager::Manager()
    : EffectAmount(0.0f), GradientTexture(nullptr), NoiseTexture(nullptr), VignetteTexture(nullptr), EffectFlags(0)
{
	Init();
}

Manager::~Manager() {}

void Manager::Init() {}

void Manager::Begin() {}

void Manager::Render() {}

} // namespace LibEffects
