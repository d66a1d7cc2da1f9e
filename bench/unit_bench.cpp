// One frame of the demo mission in combat, with a number of enemy aircraft (0
// or 20) chasing the player, 40 missiles in flight at decoys ahead and every
// shell of the bullet pool alive: the level's update alone, and the update with
// the 3D frame (headless on Mesa). The missiles and shells are the same with
// and without units, so the difference between the two counts, divided by 20,
// is one unit's cost. Each run first plays warm-up frames of the fight (the
// rasteriser builds its programs for the missiles, shells and units there, not in
// the first timed frame), and leaves nothing of it behind: its units and missiles
// stop and its shells die, and the next run puts the player and the mission's
// clock back where the mission started them (a run flies minutes of the mission,
// which took the player far off the map by the last repetitions), so every run
// starts from the same mission.
// Needs the game's content (the game_content target) in the build tree.
#include "OspMain.h"
#include "BenchMission.h"

#include "game/CEngine.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
typedef engine::core::vector3d<float> vec3;

struct Mission : BenchMission
{
	bool ready = started && CLevel::GetInstance()->m_playerController && CLevel::GetInstance()->m_bulletPool &&
	             !CLevel::GetInstance()->m_unitTemplates.empty();
	// The player and the clock as the mission started them.
	vec3 position;
	engine::core::quaternion rotation;
	float speed = 0.f;
	unsigned missionTime = 0;

	Mission()
	{
		if (!ready)
			return;
		CLevel* level = CLevel::GetInstance();
		const CDynamicObject* player = level->GetPlayerAircraft();
		position = player->m_position;
		rotation = player->m_rotation;
		speed = player->m_speed;
		missionTime = level->m_missionTime;
	}

	// Puts the player and the clock back where the mission started them.
	void Rewind() const
	{
		CLevel* level = CLevel::GetInstance();
		CDynamicObject* player = level->GetPlayerAircraft();
		player->m_position = player->m_prevPosition = position;
		player->m_rotation = rotation;
		player->m_refreshOrientation = true;
		player->RecomputeAxes();
		player->SetSpeed(speed);
		level->m_missionTime = missionTime;
	}
};

Mission& mission()
{
	static Mission m;
	return m;
}

// The controllers the benchmark made that still run.
std::vector<int> Alive(const std::vector<int>& indexes)
{
	std::vector<int> alive;
	CLevel* level = CLevel::GetInstance();
	for (int index : indexes) {
		ObjectController* c = level->FindObjController(index);
		if (c && c->m_active && c->GetObject() && !c->GetObject()->m_destroyed)
			alive.push_back(index);
	}
	return alive;
}

// An enemy aircraft with a cannon around the player, on an empty node (the
// models' cost belongs to the drawing benchmarks).
int SpawnUnit(int n)
{
	CLevel* level = CLevel::GetInstance();
	CDynamicObject* player = level->GetPlayerAircraft();
	UnitTemplate unit;
	unit.m_unitType = 0;
	unit.m_weaponType = 2;
	unit.m_energy = 1000000;
	unit.m_threatRadius = 100000;
	unit.m_cooldownTime = 3000;
	unit.m_canAttackPlayer = true;
	CDynamicObject* object = new CDynamicObject();
	level->AddObj(object);
	object->m_enemy = true;
	const vec3 at = player->m_position + vec3(static_cast<float>((n % 5 - 2) * 6000), -20000.f - (n / 5) * 5000.f,
	                                          static_cast<float>((n % 3) * 2000));
	object->m_position = object->m_prevPosition = at;
	object->m_rotation = engine::core::quaternion(0.f, 0.f, engine::core::PI);
	object->m_refreshOrientation = true;
	object->RecomputeAxes();
	object->SetSceneNode(CEngine::s_scene->addEmptySceneNode(nullptr, -1));
	object->SetSpawnPos(at);
	object->SetSpeed(4000.f);
	UnitController* controller = new UnitController(unit, object);
	level->AddObjController(controller);
	// Searches at once.
	controller->m_searchTimer = 5000;
	return controller->m_index;
}

// Objects without controllers far ahead of the player that the missiles chase.
std::vector<int> MakeDecoys()
{
	CLevel* level = CLevel::GetInstance();
	std::vector<int> decoys;
	for (int i = 0; i < 8; ++i) {
		CDynamicObject* object = new CDynamicObject();
		level->AddObj(object);
		object->SetSceneNode(CEngine::s_scene->addEmptySceneNode(nullptr, -1));
		decoys.push_back(object->m_index);
	}
	return decoys;
}

// The decoys at their places ahead of the player.
void PlaceDecoys(const std::vector<int>& decoys)
{
	CLevel* level = CLevel::GetInstance();
	const CDynamicObject* player = level->GetPlayerAircraft();
	for (size_t i = 0; i < decoys.size(); ++i) {
		CDynamicObject* object = level->FindObj(decoys[i]);
		const int k = static_cast<int>(i);
		object->m_position = object->m_prevPosition =
		    player->m_position +
		    vec3(static_cast<float>((k % 4 - 2) * 20000), -150000.f, static_cast<float>(k / 4) * 8000.f);
		object->m_refreshOrientation = true;
		object->RecomputeAxes();
	}
}

// Half player missiles, half unit missiles (their slower turn), all at decoys.
int SpawnMissile(int n, const std::vector<int>& decoys)
{
	CLevel* level = CLevel::GetInstance();
	ObjectController* player = level->m_playerController;
	CDynamicObject* decoy = level->FindObj(decoys[static_cast<size_t>(n) % decoys.size()]);
	MissileController* missile =
	    new MissileController(player, decoy, 1000000, vec3(), n % 2 == 0 ? MISSILE_STANDARD : MISSILE_UNIT, -1);
	return missile->m_index;
}

void FillBullets()
{
	CLevel* level = CLevel::GetInstance();
	CDynamicObject* player = level->GetPlayerAircraft();
	for (int i = 0; i < CPoolObjects::kBulletCount; ++i) {
		Bullets* b = level->m_bulletPool->GetBulletAt(i);
		if (b->IsAlive())
			continue;
		b->m_lifetime = 1000000;
		b->Init(level->m_playerController, player->m_position + vec3(0.f, -200.f * i, 300.f), vec3(0.f, 1.f, 0.f),
		        11000.f, false, 1600);
	}
}

void Combat(benchmark::State& state, bool draw)
{
	if (!mission().ready) {
		state.SkipWithError("the demo mission did not load");
		return;
	}
	CLevel* level = CLevel::GetInstance();
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	static const std::vector<int> decoys = MakeDecoys();
	mission().Rewind();
	PlaceDecoys(decoys);
	const int unitCount = static_cast<int>(state.range(0));
	std::vector<int> units, missiles;
	int spawned = 0;
	// The fight at its full size in every frame.
	auto prepare = [&] {
		level->m_playerController->m_energy = 1000000.f;
		units = Alive(units);
		while (static_cast<int>(units.size()) < unitCount)
			units.push_back(SpawnUnit(spawned++));
		missiles = Alive(missiles);
		while (missiles.size() < 40)
			missiles.push_back(SpawnMissile(static_cast<int>(missiles.size()), decoys));
		FillBullets();
	};
	auto frame = [&] {
		level->Update(33);
		if (!draw)
			return;
		driver->setClearColor(level->m_clearColor);
		driver->beginScene();
		driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		level->Render();
		driver->endScene();
		driver->swapBuffers(0);
	};
	for (int i = 0; i < kWarmUpFrames; ++i) {
		prepare();
		frame();
	}
	for (auto _ : state) {
		state.PauseTiming();
		prepare();
		state.ResumeTiming();
		frame();
	}
	state.counters["units"] = static_cast<double>(unitCount);
	for (int index : Alive(units))
		level->FindObjController(index)->m_active = false;
	for (int index : Alive(missiles))
		level->FindObjController(index)->m_active = false;
	for (int i = 0; i < CPoolObjects::kBulletCount; ++i)
		level->m_bulletPool->GetBulletAt(i)->m_lifetime = 0;
	level->Update(33);
}

void BM_CombatUpdate(benchmark::State& state) { Combat(state, false); }
BENCHMARK(BM_CombatUpdate)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_CombatFrame(benchmark::State& state) { Combat(state, true); }
BENCHMARK(BM_CombatFrame)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
