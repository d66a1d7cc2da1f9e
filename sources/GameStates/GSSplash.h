#pragma once
// The splash screens: five images, each for 90 updates (the first for 91),
// counted in updates whatever the frame time; the counting stops while the
// application is in the background. Touches cannot skip them. From the second
// frame on, each frame first draws a step of the front end's warm-up
// (FrontEndWarmUp), which its own picture then covers; once it is done, the
// intro's player is made (GSVideo::PreparePlayer) for the platform to ready.
#include "GameStates/FrontEndWarmUp.h"
#include "GameStates/GameState.h"

#include "core/string.h"

struct SplashScreen
{
    // The image stays until the update count passes this.
    int32_t limit;
    engine::core::stringc image;
};

extern const SplashScreen screens[5];
// Updates counted since the first splash (up to 451); never reset.
extern int32_t g_iViewTime;

class GSSplash : public GameState
{
public:
    GSSplash() : GameState("GSSplash") {}

    void OnEnter(IGame* game, unsigned now) override;
    void OnExit(IGame* game) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override;
    void OnTouchDown(int x, int y, uintptr_t id) override {}
    void OnTouchUp(int x, int y, uintptr_t id) override {}
    void OnTouchMoved(int x, int y, uintptr_t id) override {}

    int GetIndex() const { return m_index; }
    const FrontEndWarmUp& GetWarmUp() const { return m_warmUp; }
    engine::video::ITexture* GetTexture() const { return m_texture; }

private:
    void Load();
    void Unload();

    engine::video::ITexture* m_texture = nullptr;
    int m_index = 0;
    int m_framesDrawn = 0;
    FrontEndWarmUp m_warmUp;
};
