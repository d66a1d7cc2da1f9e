// Frames of a mission's cinematics without flying to them: loads the mission on
// a headless run, plays its cinematics one after another (the opening as the
// start starts it, each later one started by hand) and writes the frames at a
// quarter, a half and three quarters of each clip. A quick look at
// what every shot shows; the played road is scripts/cinematics_sheet.sh.
//   cinematic_shots CONTENT_DIR MISSION OUT_DIR
// MISSION counts from 0; the files are OUT_DIR/<k>-<quarter>.ppm, k the
// cinematic's place among the mission's (by stage, as the trigger manager keeps
// them), as binary PPM; a line per cinematic on the standard output names its node and length,
// and a line per frame where its camera, look-at and actors are (with the land's height under
// each).
//   cinematic_shots CONTENT_DIR MISSION OUT_DIR --clip K FIRST COUNT [BACK]
// Frames FIRST to FIRST + COUNT - 1 of cinematic K alone, 40 ms apart (25 a second:
// the intro clip's pictures, scripts/make_home.sh), as OUT_DIR/<k>-<frame, 4 digits>.ppm,
// the camera pulled BACK units (default 0) further from what it looks at along the
// ground (its height kept), to frame a subject the cinematic shows too close; and OUT_DIR/<k>-track.txt, a line per frame
// kept: the frame and how far from the camera the nearest aircraft in the air is (the
// cinematic's actors and the player's aircraft more than 1000 above the land under
// them; -1 without one), which the intro's sound follows (tools/intro_sound.py).
#include "RiviDeru11.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/VyreGame.h"

#include "os/Timer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"
#include "video/IImage.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

const unsigned kStep = 50;
const unsigned kClipStep = 40;

void Draw(CLevel* level)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    driver->setClearColor(level->m_clearColor);
    driver->beginScene();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
    level->Render();
    driver->endScene();
}

// The frame as a binary PPM (the engine's image writers go through the game's
// file system, rooted in its home), written whole then renamed.
bool Shoot(const std::string& path)
{
    engine::video::IImage* image = CEngine::s_driver->createScreenShot();
    if (!image)
        return false;
    const engine::core::dimension2d<int>& size = image->getDimension();
    const unsigned char* pixels = static_cast<const unsigned char*>(image->lock());
    bool written = false;
    const std::string tmp = path + ".tmp";
    if (FILE* f = pixels && image->getBytesPerPixel() == 3 ? std::fopen(tmp.c_str(), "wb") : nullptr) {
        std::fprintf(f, "P6\n%d %d\n255\n", size.Width, size.Height);
        written = true;
        for (int y = 0; y < size.Height; ++y)
            written &= std::fwrite(pixels + static_cast<size_t>(y) * image->getPitch(), 3,
                                   static_cast<size_t>(size.Width), f) == static_cast<size_t>(size.Width);
        written &= std::fclose(f) == 0;
        written = written && std::rename(tmp.c_str(), path.c_str()) == 0;
    }
    image->unlock();
    image->drop();
    if (!written)
        std::fprintf(stderr, "cinematic_shots: %s not written\n", path.c_str());
    return written;
}

// How far from the eye the nearest aircraft in the air is (-1: none): the
// cinematic's actors and the player's aircraft more than 1000 above the land.
float NearestAircraft(CLevel* level, const CTriggerCinematic& cinematic, const engine::core::vector3df& eye)
{
    std::vector<engine::core::vector3df> flying;
    auto add = [&](const engine::core::vector3df& p) {
        float ground = 0.f;
        if (!level->TerrainHeight(p, ground) || p.Z - ground > 1000.f)
            flying.push_back(p);
    };
    for (engine::scene::ISceneNode* actor : cinematic.m_actors)
        if (actor && actor->isVisible())
            add(actor->getAbsolutePosition());
    if (CDynamicObject* player = level->GetPlayerAircraft())
        if (player->GetVisible())
            add(player->m_position);
    float nearest = -1.f;
    for (const engine::core::vector3df& p : flying) {
        const float d = (p - eye).getLength();
        if (nearest < 0.f || d < nearest)
            nearest = d;
    }
    return nearest;
}

} // namespace

int main(int argc, char** argv)
{
    const bool clipMode = (argc == 8 || argc == 9) && std::string(argv[4]) == "--clip";
    if (argc != 4 && !clipMode) {
        std::fprintf(stderr, "usage: cinematic_shots CONTENT_DIR MISSION OUT_DIR [--clip K FIRST COUNT [BACK]]\n");
        return 2;
    }
    const int only = clipMode ? std::atoi(argv[5]) : -1;
    const int first = clipMode ? std::atoi(argv[6]) : 0;
    const int last = clipMode ? first + std::atoi(argv[7]) : 0;
    const float back = argc == 9 ? static_cast<float>(std::atof(argv[8])) : 0.f;
    const unsigned step = clipMode ? kClipStep : kStep;
    namespace fs = std::filesystem;
    const fs::path content = argv[1];
    const int mission = std::atoi(argv[2]);
    const fs::path out = argv[3];
    std::error_code error;
    fs::create_directories(out, error);
    osp::control::HeadlessRun run;
    for (const char* archive : {"data.bar", "vyre_strings.bar"})
        fs::copy_file(content / archive, fs::path(run.home()) / archive, error);
    if (!run.Initialize(RiviDeru11::CreateInstance)) {
        std::fprintf(stderr, "cinematic_shots: the application did not start\n");
        return 1;
    }
    run.Foreground();
    VyreGame::GetInstance()->m_selectedMission = mission;
    CLevel* level = CLevel::GetInstance();
    for (int step = 0; step < 1000 && !level->Load(); ++step) {
    }
    if (!level->m_loaded || !level->m_triggerManager) {
        std::fprintf(stderr, "cinematic_shots: mission %d did not load\n", mission);
        return 1;
    }
    std::vector<CTriggerCinematic*> cinematics;
    level->m_triggerManager->ForEachTrigger([&](CTrigger* trigger) {
        if (trigger->GetType() == TRIGGER_CINEMATIC)
            cinematics.push_back(static_cast<CTriggerCinematic*>(trigger));
    });
    level->m_startRequest = true;
    level->Update(10);
    int failures = 0;
    if (clipMode && (only < 0 || size_t(only) >= cinematics.size())) {
        std::fprintf(stderr, "cinematic_shots: mission %d has no cinematic %d\n", mission, only);
        return 1;
    }
    for (size_t k = 0; k < cinematics.size(); ++k) {
        if (clipMode && k != size_t(only))
            continue;
        CTriggerCinematic* cinematic = cinematics[k];
        if (!cinematic->m_started)
            cinematic->Start();
        engine::scene::ITimelineController* timeline =
            cinematic->m_animation ? cinematic->m_animation->GetTimeline() : nullptr;
        const int length = timeline ? timeline->getCurrentClipEnd() : 0;
        std::printf("%zu %s %d ms\n", k, cinematic->m_cinematicNode ? cinematic->m_cinematicNode->getName() : "-",
                    length);
        int shot = 1;
        std::unique_ptr<FILE, int (*)(FILE*)> track(nullptr, &std::fclose);
        for (int frame = 0; frame < 2000 && !cinematic->m_finished; ++frame) {
            // The game's clock moves with the frames (the scene's draw animates by it).
            engine::os::Timer::setGameStartTime(engine::os::Timer::getGameStartTime() - step);
            engine::os::Timer::tick();
            CEngine::s_scene->update(static_cast<float>(step), false);
            level->Update(step);
            // A cinematic of a later stage is not updated by the trigger manager.
            if (cinematic->m_stageId > level->m_triggerManager->m_currentStage)
                cinematic->update(step);
            const int now = timeline ? timeline->getCurrentTime() : length;
            if (clipMode) {
                if (frame < first)
                    continue;
                if (frame >= last)
                    break;
                engine::scene::ICameraSceneNode* camera = Scene3d::GetInstance()->GetCurCameraNode();
                if (camera && back != 0.f) {
                    // Along the ground: a camera low over the sea stays above it.
                    engine::core::vector3df away = camera->getPosition() - camera->getTarget();
                    away.Z = 0.f;
                    away.normalize();
                    camera->setPosition(camera->getPosition() + away * back);
                    camera->updateAbsolutePosition();
                }
                Draw(level);
                char name[32];
                std::snprintf(name, sizeof(name), "%zu-%04d.ppm", k, frame);
                failures += !Shoot((out / name).string());
                if (!track) {
                    std::snprintf(name, sizeof(name), "%zu-track.txt", k);
                    track.reset(std::fopen((out / name).string().c_str(), "w"));
                }
                if (track && camera)
                    std::fprintf(track.get(), "%d %.0f\n", frame,
                                 NearestAircraft(level, *cinematic, camera->getPosition()));
                continue;
            }
            if (shot <= 3 && length > 0 && now >= length * shot / 4) {
                Draw(level);
                // Where the shot's camera, look-at and actors are as drawn: what
                // make_cinematics.py's figures are compared with.
                auto at = [level](engine::scene::ISceneNode* node) {
                    const engine::core::vector3df p = node->getAbsolutePosition();
                    float ground = 0.f;
                    if (level->TerrainHeight(p, ground))
                        std::printf(" %.0f %.0f %.0f (land %.0f)", p.X, p.Y, p.Z, ground);
                    else
                        std::printf(" %.0f %.0f %.0f", p.X, p.Y, p.Z);
                };
                std::printf("%zu-%d %d ms camera", k, shot, now);
                if (cinematic->m_cameraDummy)
                    at(cinematic->m_cameraDummy);
                std::printf(" target");
                if (cinematic->m_targetDummy)
                    at(cinematic->m_targetDummy);
                for (size_t a = 0; a < cinematic->m_actorDummies.size(); ++a) {
                    std::printf(" %s", cinematic->m_actorDummies[a]->getName());
                    at(cinematic->m_actors[a]);
                }
                std::printf("\n");
                char name[32];
                std::snprintf(name, sizeof(name), "%zu-%d.ppm", k, shot);
                failures += !Shoot((out / name).string());
                ++shot;
            }
        }
        // Its end: the level's next update leaves the cinematic phase.
        level->Update(kStep);
    }
    level->UnLoad();
    return failures ? 1 : 0;
}
