#pragma once
// What the mission's effects share: the scene and driver they draw with, the
// camera control's view, terrain heights and screen positions. Every helper
// answers a harmless default when the engine or the level is missing, so the
// effects run in tests without a scene.
#include "core/vector3d.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace engine

namespace fx
{
typedef engine::core::vector3d<float> vec3;

engine::scene::ISceneManager* Scene();
engine::video::IVideoDriver* Driver();
// The driver's texture of that name, or null.
engine::video::ITexture* Texture(const char* name);
// The camera control's position, its back direction (from the look-at point
// toward the camera), its up vector and its type (0 without a level).
vec3 CameraPosition();
vec3 CameraBack();
vec3 CameraUp();
int CameraType();
// The current camera's far value (the level's far value without a camera).
float CameraFar();
// How much light falls on what the effects draw unlit and blended (smoke,
// vapour): 1 by day, kNightLight in a night mission (unlit white glowed there).
constexpr float kNightLight = 0.4f;
float Daylight();
// The colour c under that light (its alpha kept).
engine::video::SColor Lit(const engine::video::SColor& c);
// The terrain's height (and normal) under point; false where no tile lies.
bool TerrainHeight(const vec3& point, float& height, vec3* normal = nullptr);
// The screen point of a world point, in pixels, and the squared distance of
// that point from the screen's centre.
void ScreenPos(const vec3& point, float& x, float& y);
float ScreenCentreDistanceSQ(const vec3& point);
// Lighting off, depth write off, the given material type, one texture.
void SetEffectMaterial(engine::video::SMaterial& material, unsigned type, engine::video::ITexture* texture);
void SetEffectMaterial(engine::scene::ISceneNode* node, unsigned type, engine::video::ITexture* texture);
} // namespace fx
