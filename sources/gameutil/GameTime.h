#pragma once
// The game's clock: the time base of game states, messages and gameplay timers.

// Engine real time in milliseconds since the application started; it runs on
// while the game is paused.
unsigned GetCurrentTimeMiliseconds();
