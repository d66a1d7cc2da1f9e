/*
 * Forwards the runtime's update, interrupted update and render calls to the current state, passing
 * the game object along. With no current state these calls do nothing. It also starts the engine
 * and opens the redirect link through the device.
 */
#include "game/IGame.h"

#include "game/CEngine.h"
#include "GameStates/GameState.h"

#include "Device.h"

namespace
{

// The maker's redirect service; the path, query keys and placeholders are fixed.
const char* const kTwitterLink =
    "http://redir.vyre.invalid/redir/?from=<CODE>&op=IPHO&pp=1&t=twitter&game=<CODE>&ver=<VERSION>"
    "&lg=<LANGUAGESHORT>&country=<COUNTRY>&d=<DEVICE>&f=<FIRMWARE>&udid=<DEVICEID>";

} // namespace

void IGame::Update(unsigned elapsedMs)
{
    if (IState<IGame>* state = GetCurrentState())
        state->Update(this, elapsedMs);
}

void IGame::UpdateInterrupted(unsigned elapsedMs)
{
    if (IState<IGame>* state = GetCurrentState())
        state->UpdateInterrupted(this, elapsedMs);
}

void IGame::Render()
{
    if (IState<IGame>* state = GetCurrentState())
        state->Render(this);
}

void IGame::OpenTwitter(const char16_t* text, const char16_t* secondText, int value)
{
    Device::GetInstance()->OpenRedirectURL(kTwitterLink, text, secondText, value);
}

engine::EngineDevice* IGame::CreateEngine(const engine::SEngineCreationParameters& parameters)
{
    // s_device is read only after Init succeeds; a failed start gives the caller null.
    if (!CEngine::Init(parameters))
        return nullptr;
    return CEngine::s_device;
}

GameState* IGame::GetCurrentGameState() const
{
    // The cast is unchecked, so each state pushed must derive from GameState; null stays null.
    return static_cast<GameState*>(GetCurrentState());
}
