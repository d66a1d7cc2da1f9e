#pragma once
// Base of the game's states: a state of the game object that also takes touches.
// Each state owns what is drawn and updated while it is current; states are
// made with new by whoever requests them and deleted by the state machine.
#include "GameStates/IState.h"

#include "ITouchListener.h"
#include "video/SColor.h"

#include <initializer_list>

namespace engine
{
namespace video
{
class ITexture;
} // namespace video
} // namespace engine

class IGame;
class SWFMenu;

class GameState : public IState<IGame>, public ITouchListener
{
public:
    explicit GameState(const char* name) : IState<IGame>(name) {}

    // The menu holder that receives this state's touches; none by default.
    virtual SWFMenu* GetCurrentMenu() { return nullptr; }
    // By default a touch goes to the current menu holder, then to the level's
    // minimap when there is one.
    void OnTouchDown(int x, int y, uintptr_t id) override;
    void OnTouchUp(int x, int y, uintptr_t id) override;
    void OnTouchMoved(int x, int y, uintptr_t id) override;
    void OnTouchCancelled(int x, int y, uintptr_t id) override {}
    virtual void OnGameInterrupt() {}
    virtual void OnGameResume() {}

protected:
    // Clear colour, beginScene, then colour and depth cleared.
    static void BeginFrame(const engine::video::SColor& color);
    // endScene, then the frame is presented.
    static void EndFrame();
    // The texture at (0, 0) inside a 2D pass that clears first; nothing without a texture.
    static void DrawFullScreen(engine::video::ITexture* texture);
    // The Flash player's context for the menu movies, on the game's driver, with
    // glyph textures of glyphSize x glyphSize (0: the player's own choice).
    static void InitializeFlash(int glyphSize);
    // Marks each sound needed or not, then loads and frees to match.
    static void SetSoundsNeeded(std::initializer_list<unsigned> sounds, bool needed);
    // The scene's nodes, its cached meshes and the driver's textures all released.
    static void ReleaseScene();
};
