/*
 * Creates the pad manager on first request and clears the shared pointer when that instance is
 * destroyed.
 */
#include "platform/GamePadManager.h"

GamePadManager* GamePadManager::s_instance = nullptr;

GamePadManager* GamePadManager::GetInstance()
{
    if (!s_instance)
        s_instance = new GamePadManager();
    return s_instance;
}

GamePadManager::~GamePadManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}
