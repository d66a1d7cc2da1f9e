#pragma once
// Loading a mission, one step per update, under the loading screen; once it is
// loaded a tap (after 60 blocked updates, and once the warm-up is over) starts the
// flight. Meanwhile each frame draws off screen a few looks the flight will need
// (WarmUp), so that no flight frame waits for the rasteriser to build a program and
// no loading frame waits for many.
#include "GameStates/GameState.h"
#include "game/Scene3d.h"

#include <vector>

class GSLoadLevel : public GameState
{
public:
    static constexpr int kInputBlockUpdates = 60;
    // Looks not drawn before that one warm-up frame of the scene may draw: each can
    // cost the rasteriser a program (some 10 to 30 ms of CPU each).
    static constexpr int kFreshLooksPerFrame = 1;
    // Draw entries one warm-up frame of the scene draws at most: each costs the
    // rasteriser its pixels, the scene's largest some milliseconds.
    static constexpr int kEntriesPerFrame = 32;

    GSLoadLevel() : GameState("GSLoadLevel") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    void OnTouchUp(int x, int y, uintptr_t id) override;

    bool IsLoaded() const { return m_loaded; }
    bool IsLeaving() const { return m_leaving; }
    // Every look of the mission has been drawn off screen.
    bool IsWarm() const { return m_warmStep < 0; }

private:
    bool m_loaded = false;
    bool m_leaving = false;
    // Draws a few looks of the loaded mission off screen; answers the next step, or -1
    // once every look has been drawn.
    int WarmUp(int step);
    void DropActors();

    // The next off-screen draw of the loaded mission (-1: all drawn).
    int m_warmStep = 0;
    // The draws of the whole scene with some models, a few entries a frame: up to
    // kFreshLooksPerFrame looks not drawn before by the whole warm-up, kEntriesPerFrame
    // entries at most.
    Scene3d::WarmUpSpread m_warmScene{kFreshLooksPerFrame, kEntriesPerFrame};
    // The cinematics' actors, loaded for their draw and held until it ends.
    std::vector<engine::scene::ISceneNode*> m_actors;
    bool m_actorsLoaded = false;
};
