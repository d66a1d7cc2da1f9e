#pragma once
// The game object's base: a state machine of game states joined with the sound
// and video managers, driven by the runtime.
#include "GameStates/StateMachine.h"
#include "game/CVideoManager.h"

#include "CSoundManager.h"
#include "IDeviceGame.h"

class GameState;

class IGame : public StateMachine<IGame>, public CSoundManager, public CVideoManager, public IDeviceGame
{
public:
    IGame() : StateMachine<IGame>(this) {}
    ~IGame() override {}

    void OnRun() override = 0;
    // The current state's Update, UpdateInterrupted and Render.
    void Update(unsigned elapsedMs) override;
    void UpdateInterrupted(unsigned elapsedMs) override;
    void Render() override;
    virtual void SetOrbnetOrientation(int orientation) {}
    const char* GetName() override = 0;
    const char* GetCode() override = 0;
    int GetOrientation() override = 0;
    virtual int GetMaxFrameRate() { return 30; }
    bool GetNeedsAccelerometer() override = 0;
    virtual bool CanInviteFriends() { return false; }
    virtual bool CanEnterLeaderboard() { return false; }
    virtual void OnEnterLeaderBoard() {}
    virtual void OnAutoStartGame(int type, const char* text) {}
    void OnGameInterrupt() override = 0;
    void OnGameResume() override = 0;

    const char* GetVersion() override { return "1.0.9"; }
    bool UnlockTrophy(int id) { return false; }
    void SendIGPInfo() {}
    void OpenTwitter(const char16_t* text, const char16_t* secondText, int value);

    engine::EngineDevice* CreateEngine(const engine::SEngineCreationParameters& parameters) override;

    // The current state as a game state (every state of the game is one).
    GameState* GetCurrentGameState() const;
};
