/*
 * Defines flags and two three-element float arrays shared across the program; the sound manager
 * reads isSilentMode when a master volume is set.
 */
#include "BaiGlobals.h"

bool isSilentMode = false;
bool isSkipUpdateSound = false;
bool bSplashInterrupt = false;
bool bVolumeUpPress = false;
bool bVolumeDownPress = false;

float accBase[3] = {0.0f, 0.0f, 0.0f};
float accD[3] = {0.0f, 0.0f, 0.0f};

void ResetBaiGlobals()
{
    isSilentMode = isSkipUpdateSound = bSplashInterrupt = bVolumeUpPress = bVolumeDownPress = false;
    for (int i = 0; i < 3; ++i)
        accBase[i] = accD[i] = 0.0f;
}
