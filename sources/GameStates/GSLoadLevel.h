#pragma once
// Loading a mission, one step per update, under the loading screen; once it is
// loaded a tap (after 60 blocked updates) starts the flight. Meanwhile each frame
// draws one look the flight will need off screen (WarmUp), so that no flight frame
// waits for the rasteriser to build a program.
#include "GameStates/GameState.h"

class GSLoadLevel : public GameState
{
public:
    static constexpr int kInputBlockUpdates = 60;

    GSLoadLevel() : GameState("GSLoadLevel") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    void OnTouchUp(int x, int y, uintptr_t id) override;

    bool IsLoaded() const { return m_loaded; }
    bool IsLeaving() const { return m_leaving; }

private:
    bool m_loaded = false;
    bool m_leaving = false;
    // Draws one look of the loaded mission off screen; answers the next step, or -1
    // once every look has been drawn.
    int WarmUp(int step);

    // The next off-screen draw of the loaded mission (-1: all drawn).
    int m_warmStep = 0;
};
