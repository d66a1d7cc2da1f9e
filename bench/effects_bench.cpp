// One frame of the demo mission in flight (the level's update and the 3D frame,
// headless on Mesa) with every effect busy: the clouds, the sun's flares and
// glint, the afterburner, damage fire, trails and shadow, the seven big fires
// and four small ones, four smoke columns, a bomb-sized ground explosion and
// flak. Against it the same frame with the effects' nodes hidden while the
// frame is drawn (their update still runs), and the effects manager's update
// alone, and the frame with the player's aircraft drawn in the plain solid
// material instead of its own. Needs the game's content (the game_content
// target) in the build tree.
#include "OspMain.h"
#include "BenchMission.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Effects/CBillboardCustomSceneNode.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/GameFx.h"
#include "game/Effects/ShadowFX.h"
#include "game/Effects/SunReflexFX.h"
#include "game/Levels/CLevel.h"
#include "game/Scene3d.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace
{

typedef engine::core::vector3df vec3;

struct Mission : BenchMission
{
	bool ready = started && CLevel::GetInstance()->GetPlayerAircraft();
};

Mission& mission()
{
	static Mission m;
	return m;
}

// Every pooled effect started ahead of the player, flak on.
void StartEverything()
{
	CLevel* level = CLevel::GetInstance();
	CDynamicObject* player = level->GetPlayerAircraft();
	GameFx* fx = GameFx::GetInstance();
	const vec3 ahead = player->m_position + player->m_forward * 3000.f;
	for (int i = 0; i < GameFx::kBigFires; ++i)
		fx->SetFireParticles(0, ahead + vec3(float(i) * 300.f, 0.f, 0.f), vec3(0.f, 0.f, 1.f), 1000.f);
	for (int i = 0; i < GameFx::kSmallFires; ++i)
		fx->SetFireParticlesColl(1, ahead + vec3(0.f, float(i) * 200.f, 0.f), vec3(0.f, 0.f, 1.f));
	fx->m_smokesUsed = 0;
	for (int i = 0; i < GameFx::kSmokes; ++i)
		fx->SetSmokeParticles(ahead + vec3(float(i) * 500.f, 2000.f, -3000.f));
	fx->SetBigGroundExplosion(ahead + vec3(0.f, -20000.f, -20000.f), vec3(0.f, 0.f, 1.f), 1.f);
	for (DamageFx* damage : player->m_damage)
		if (damage)
			damage->StartDamage(0);
	level->m_flak = true;
	fx->m_flakMode = 0;
}

void Frame(CLevel* level, engine::video::IVideoDriver* driver)
{
	driver->setClearColor(level->m_clearColor);
	driver->beginScene();
	driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
	level->Render();
	driver->endScene();
	driver->swapBuffers(0);
}

bool IsEffectNode(engine::scene::ISceneNode* node, const std::vector<engine::scene::ISceneNode*>& explosions)
{
	const auto type = node->getType();
	if (type == engine::scene::ESNT_BILLBOARD || type == engine::scene::ESNT_PARTICLE_SYSTEM)
		return true;
	for (engine::scene::ISceneNode* e : explosions)
		if (e == node)
			return true;
	CDynamicObject* player = CLevel::GetInstance()->GetPlayerAircraft();
	GameFx* fx = GameFx::GetInstance();
	const engine::scene::ISceneNode* others[] = {player->m_trail, player->m_dustTrail, player->m_shadow,
	                                             fx->m_sunReflex, fx->m_shine};
	for (const engine::scene::ISceneNode* other : others)
		if (other && node == other)
			return true;
	return false;
}

// Hides the visible effect nodes under node, remembering them.
void HideEffects(engine::scene::ISceneNode* node, const std::vector<engine::scene::ISceneNode*>& explosions,
                 std::vector<engine::scene::ISceneNode*>& hidden)
{
	for (engine::scene::ISceneNode* child : node->getChildren()) {
		if (child->isVisible() && IsEffectNode(child, explosions)) {
			child->setVisible(false);
			hidden.push_back(child);
			continue;
		}
		HideEffects(child, explosions, hidden);
	}
}

// The player's aircraft drawn plainly: its materials back to the built-in solid
// type with the texture alone (no reflection layer, no sphere map), or restored.
void PlainAircraft(bool plain)
{
	static std::vector<std::pair<engine::video::SMaterial*, engine::video::SMaterial>> saved;
	if (!plain) {
		for (auto& [material, copy] : saved)
			*material = copy;
		saved.clear();
		return;
	}
	engine::core::array<engine::video::SMaterial*> materials;
	Scene3d::GetMaterialAll(CLevel::GetInstance()->GetPlayerAircraft()->GetSceneNode(), materials);
	for (unsigned i = 0; i < materials.size(); ++i) {
		engine::video::SMaterial* m = materials[i];
		if (m->MaterialType != unsigned(Scene3d::m_customMaterialType_Lighting))
			continue;
		saved.emplace_back(m, *m);
		m->setMaterialType(engine::video::EMT_SOLID);
		m->setTexture(1, nullptr);
	}
}

void MissionFrame(benchmark::State& state, bool effects, bool plainAircraft = false)
{
	if (!mission().ready) {
		state.SkipWithError("the demo mission did not load");
		return;
	}
	CLevel* level = CLevel::GetInstance();
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	std::vector<engine::scene::ISceneNode*> explosions;
	if (AnimationManager* pool = level->m_animationManager)
		for (unsigned i = 0; i < pool->GetCount(); ++i)
			explosions.push_back(pool->GetNode(i)->GetSceneNode());
	std::vector<engine::scene::ISceneNode*> hidden;
	int frame = 0;
	auto step = [&] {
		// The fires burn out in a few seconds: start them again every 3 s.
		if (frame++ % 90 == 0)
			StartEverything();
		level->Update(33);
		if (!effects)
			HideEffects(CEngine::s_scene->getRootSceneNode(), explosions, hidden);
		Frame(level, driver);
		for (engine::scene::ISceneNode* node : hidden)
			node->setVisible(true);
		hidden.clear();
	};
	// Three seconds of every effect before timing, so that each one's first draw
	// (its textures, the rasteriser's shaders) is behind; timing starts with them restarted.
	static bool warm = false;
	WarmUp(warm, step);
	frame = 0;
	PlainAircraft(plainAircraft);
	for (auto _ : state)
		step();
	PlainAircraft(false);
	level->m_flak = false;
}

void BM_MissionFrameEffectsOn(benchmark::State& state) { MissionFrame(state, true); }
BENCHMARK(BM_MissionFrameEffectsOn)->Unit(benchmark::kMillisecond);

void BM_MissionFrameEffectsOff(benchmark::State& state) { MissionFrame(state, false); }
BENCHMARK(BM_MissionFrameEffectsOff)->Unit(benchmark::kMillisecond);

// The same frame with the player's aircraft in the built-in solid material: what
// its own material (two texture units, the sphere map made on the CPU) costs.
void BM_MissionFramePlainAircraft(benchmark::State& state) { MissionFrame(state, true, true); }
BENCHMARK(BM_MissionFramePlainAircraft)->Unit(benchmark::kMillisecond);

void BM_EffectsUpdate(benchmark::State& state)
{
	if (!mission().ready) {
		state.SkipWithError("the demo mission did not load");
		return;
	}
	CLevel* level = CLevel::GetInstance();
	int frame = 0;
	for (auto _ : state) {
		if (frame++ % 90 == 0)
			StartEverything();
		GameFx::GetInstance()->Update(33);
	}
	level->m_flak = false;
}
BENCHMARK(BM_EffectsUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
