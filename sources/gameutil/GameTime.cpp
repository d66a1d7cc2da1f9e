/*
 * Reads the game's clock straight from the engine's timer.
 */
#include "gameutil/GameTime.h"

#include "os/Timer.h"

unsigned GetCurrentTimeMiliseconds()
{
    return engine::os::Timer::getRealTime();
}
