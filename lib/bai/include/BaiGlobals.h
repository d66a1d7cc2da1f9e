#pragma once
// Process-wide flags that the application object sets and the layers below it
// read: the platform's silent mode, whether the application is in the background,
// the side volume keys and the latest tilt samples. Application thread only.

// The platform setting "SilentMode", re-read at start-up and at each foreground.
extern bool isSilentMode;
// True while in the background: the audio output's buffer-end callback skips mixing.
extern bool isSkipUpdateSound;
// True while in the background: the splash screens stop counting.
extern bool bSplashInterrupt;
// A side volume key is held; the options menu reads and clears them.
extern bool bVolumeUpPress;
extern bool bVolumeDownPress;

// The two latest acceleration samples (x, y, z): the newest one, and its change
// from the one before. The touch screen polls them for the tilt.
extern float accBase[3];
extern float accD[3];

// Every flag and sample above back at a fresh process's values.
void ResetBaiGlobals();
