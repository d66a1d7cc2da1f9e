/*
 * Starts and shuts down the mixer, with the listener at the origin.
 */
#include "CIPhoneSoundEngine.h"

#include "VozEZ_BADA/vozez.h"

void CIPhoneSoundEngine::Init()
{
    vozezInitialize();
    vozezSetEar3f(VOZEZ_POSITION, 0.0f, 0.0f, 0.0f);
}

void CIPhoneSoundEngine::DeInit() { vozezDestroy(); }
