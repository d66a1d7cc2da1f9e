#pragma once
// The mixer's end of the platform's PCM audio output: 16-bit mono at 22050 Hz,
// written in buffers of MAX_BUFFER_SIZE bytes, three in flight. The mixer
// (vozezInitialize, vozezDestroy) opens and closes it; the application stops it at
// background and primes it again at foreground through BadaSoundGetAudioOut.
#include <osp/Media.h>

// Bytes of one output buffer: 1536 samples, about 70 ms.
const int MAX_BUFFER_SIZE = 3072;
const int BADA_SOUND_RATE = 22050;

// Creates, prepares and primes the output; 0 on success, -1 on failure.
signed char BadaSoundOpenPlayback();
// Starts a prepared or stopped output; 0 on success, -1 otherwise.
signed char BadaSoundResetPlayback();
// Stops a playing output.
void BadaSoundStopPlayback();
// Unprepares a stopped output and releases it.
void BadaSoundClosePlayback();

// The mixer's names for the four calls above.
signed char alSoundOpenPlayback();
signed char alSoundResetPlayback();
void alSoundStopPlayback();
void alSoundClosePlayback();

// The output, or null while the mixer is not running.
Osp::Media::AudioOut* BadaSoundGetAudioOut();
// Prepares an unprepared output for the mixer's format and queues three buffers
// of silence (about 209 ms); the caller starts it.
result BadaSoundPrimeOutput();
