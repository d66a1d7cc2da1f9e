// Reads arbitrary bytes as a mission scene and runs its script: the trigger and
// waypoint nodes go to a trigger manager as the level hands them over, the
// waves are linked, every checkpoint's action runs, then a few frames, a
// checkpoint restore and a few more frames. No HUD and no player exist.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/Levels/CLevel.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"

#include "io/CFileSystem.h"
#include "io/IAttributes.h"
#include "io/IReadFile.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneUserDataSerializer.h"
#include "video/IVideoDriver.h"
#include "fuzz_scene_world.h"

using namespace engine;

namespace
{

// A file system without files: names in the scene open nothing.
// The level's reading of trigger and waypoint nodes.
class ScriptReader : public scene::ISceneUserDataSerializer
{
public:
	explicit ScriptReader(CLevel* level) : m_level(level) {}
	void OnCreateNode(scene::ISceneNode*) override {}
	void OnReadUserData(scene::ISceneNode* node, io::IAttributes* userData) override
	{
		if (!node || !userData || userData->findAttribute("!GameType") < 0)
			return;
		const core::stringc type = userData->getAttributeAsString("!GameType");
		if (type == "Trigger") {
			m_level->m_triggerManager->AddTrigger(node, userData);
		} else if (type == "Waypoint") {
			CWaypoint waypoint(node, userData);
			if (waypoint.m_action != 0)
				m_level->m_triggerManager->AddTrigger(node, userData);
			m_level->m_waypoints.push_back(waypoint);
		}
	}
	io::IAttributes* createUserData(scene::ISceneNode*) override { return nullptr; }

private:
	CLevel* m_level;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzzworld::Scene scene;
	std::vector<char> copy(data, data + size);
	io::IReadFile* file = io::createMemoryReadFile(copy.data(), long(size), "fuzz.scn", false);
	if (!file)
		return 0;
	CLevel* level = CLevel::GetInstance();
	level->ClearObjects();
	level->m_triggerManager = new CTriggerManager(0);
	level->m_highestStage = 0;
	level->m_running = true;
	CTriggerManager* manager = level->m_triggerManager;
	ScriptReader reader(level);
	scene.Smgr->loadScene(file, &reader);
	file->drop();
	manager->DeleteReadNodes();
	level->InitWaveTriggers();
	manager->StartTimers();
	std::vector<CTrigger*> checkpoints;
	manager->ForEachTrigger([&](CTrigger* t) {
		if (t->GetType() == TRIGGER_CHECKPOINT)
			checkpoints.push_back(t);
	});
	for (CTrigger* checkpoint : checkpoints)
		manager->DoAction(checkpoint);
	level->m_dt = 400;
	for (int frame = 0; frame < 8; ++frame)
		manager->Update(400);
	manager->LoadTriggerState();
	for (int frame = 0; frame < 4; ++frame)
		manager->Update(400);
	manager->Render();
	level->ClearObjects();
	scene.Smgr->clear();
	return 0;
}
