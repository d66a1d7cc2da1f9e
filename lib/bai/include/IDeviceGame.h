#pragma once
// The game object as the runtime drives it. The game object itself (IGame) lives
// in the game layer above this library, so the runtime reaches it through this
// interface; IGame implements it.
//
// The runtime calls it on the application thread: CreateEngine, then OnRun once;
// each frame Update, then the updateables, then Render. OnGameInterrupt and
// OnGameResume come once per background and foreground. The runtime never deletes
// the game.

namespace engine {
class EngineDevice;
struct SEngineCreationParameters;
}

class IDeviceGame
{
public:
    virtual ~IDeviceGame() {}

    // Start-up, once the engine exists.
    virtual void OnRun() = 0;
    virtual void Update(unsigned elapsedMs) = 0;
    virtual void UpdateInterrupted(unsigned elapsedMs) = 0;
    virtual void Render() = 0;

    virtual const char* GetCode() = 0;
    // 1 landscape, anything else portrait.
    virtual int GetOrientation() = 0;
    virtual bool GetNeedsAccelerometer() = 0;
    virtual const char* GetVersion() = 0;
    // Current interface language code, for example "en".
    virtual const char* GetLanguage() = 0;

    virtual void OnGameInterrupt() = 0;
    virtual void OnGameResume() = 0;

    // Creates the engine device and the game's static access to it; null when
    // the engine cannot be created (the reason has been logged).
    virtual engine::EngineDevice* CreateEngine(const engine::SEngineCreationParameters& parameters) = 0;
};
