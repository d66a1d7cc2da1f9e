#pragma once
// The game's software mixer: free functions over integer source and buffer ids,
// with the parameter codes of OpenAL 1.1. Sources play queues of 16-bit PCM
// buffers; vozezMixMono16 sums every playing source into mono 16-bit samples at
// 22050 Hz with per-source gain, linear resampling (a buffer's last frame leads
// into the next buffer's first, or the loop's start) and a distance cut-off. A gain
// that changes while its source plays glides there over 2048 samples (no step at a
// buffer's edge); a source started anew starts at its gain. A source stopped,
// paused, rewound, killed or played again from its start while it sounds fades
// out over the next 10 ms of the output (mixed at the cut, so its buffers may go at
// once) rather than stopping on a step; one cut before any of its samples was mixed
// leaves nothing. Its state changes at once.
//
// All state is process-wide and lives from vozezInitialize to vozezDestroy. Every
// call, the audio output's callback included, runs on the application thread; the
// mixer takes no locks. Ids that are not valid make an operation do nothing.
#include <cstdint>

enum
{
    VOZEZ_SOURCE_RELATIVE = 0x0202,
    VOZEZ_PITCH = 0x1003,
    VOZEZ_POSITION = 0x1004,
    VOZEZ_VELOCITY = 0x1006,
    VOZEZ_LOOPING = 0x1007,
    VOZEZ_BUFFER = 0x1009,
    VOZEZ_GAIN = 0x100A,
    VOZEZ_ORIENTATION = 0x100F,
    VOZEZ_SOURCE_STATE = 0x1010,
    VOZEZ_INITIAL = 0x1011,
    VOZEZ_PLAYING = 0x1012,
    VOZEZ_PAUSED = 0x1013,
    VOZEZ_STOPPED = 0x1014,
    VOZEZ_BUFFERS_QUEUED = 0x1015,
    VOZEZ_BUFFERS_PROCESSED = 0x1016,
    VOZEZ_REFERENCE_DISTANCE = 0x1020,
    VOZEZ_MAX_DISTANCE = 0x1023,
    VOZEZ_SEC_OFFSET = 0x1024,
    VOZEZ_SAMPLE_OFFSET = 0x1025,
    VOZEZ_BYTE_OFFSET = 0x1026,
    VOZEZ_SOURCE_TYPE = 0x1027,
    VOZEZ_STATIC = 0x1028,
    VOZEZ_STREAMING = 0x1029,
    VOZEZ_UNDETERMINED = 0x1030,
    VOZEZ_FORMAT_MONO8 = 0x1100,
    VOZEZ_FORMAT_MONO16 = 0x1101,
    VOZEZ_FORMAT_STEREO8 = 0x1102,
    VOZEZ_FORMAT_STEREO16 = 0x1103,
};

// The output rate of the mix.
const int VOZEZ_OUTPUT_RATE = 22050;
// Table sizes: valid buffer ids are 1 to 511, valid source ids 1 to 63.
const int VOZEZ_MAX_BUFFERS = 512;
const int VOZEZ_MAX_SOUNDS = 64;

// Sets up the tables and the listener, then opens and starts the audio output.
void vozezInitialize();
// Frees everything and closes the audio output.
void vozezDestroy();

// Fills ids with new buffer ids; ids beyond a full table are left as they are.
void vozezCreateBuffers(int n, int* ids);
void vozezKillBuffers(int n, const int* ids);
// Copies bytes of PCM in the given format into the buffer (stored as 16-bit).
void vozezSetBufferData(int id, int format, const void* data, int bytes, int frequency);

void vozezCreateSounds(int n, int* ids);
void vozezKillSounds(int n, const int* ids);
void vozezSetSoundf(int id, int code, float value);
void vozezSetSound3f(int id, int code, float x, float y, float z);
void vozezSetSoundfv(int id, int code, const float* values);
void vozezSetSoundi(int id, int code, int value);
void vozezGetSoundi(int id, int code, int* value);

// The list forms do nothing when any id is not a valid source.
void vozezSoundPlayv(int n, const int* ids);
void vozezSoundStopv(int n, const int* ids);
void vozezSoundRewindv(int n, const int* ids);
void vozezSoundPausev(int n, const int* ids);
void vozezSoundPlay(int id);
void vozezSoundStop(int id);
void vozezSoundRewind(int id);
void vozezSoundPause(int id);

void vozezSoundQueue(int id, int n, const int* bufferIds);
void vozezSoundUnqueue(int id, int n, int* bufferIds);

// The listener ("ear"): position, velocity and orientation.
void vozezSetEar3f(int code, float x, float y, float z);
void vozezSetEarfv(int code, const float* values);

// Mixes the next samples output samples (at 22050 Hz) into out.
void vozezMixMono16(int16_t* out, int samples);

bool vozezValidSound(int id);
bool vozezValidBuffer(int id);
