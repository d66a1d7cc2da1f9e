#pragma once
// A decoder of one sound file into 16-bit PCM frames (interleaved when stereo).
// The decoder reads its file as the stream asks; it never reads ahead on its own.
#include <cstdint>

class ISoundDecoder
{
public:
    virtual ~ISoundDecoder() {}

    // Decodes up to frames sample frames into dest (room for frames x channels
    // samples) and answers the number of frames produced. With loop set, the end
    // of the data wraps to its start (see CSoundDecoderMSADPCM).
    virtual int Decode(int16_t* dest, int frames, bool loop) = 0;
    // Back to the start of the data; the position is not used.
    virtual void GoTo(int position) = 0;
    // n rounded up to whole blocks.
    virtual int GetNumSamplesPerDecode(int n) = 0;
    virtual int GetSamplingRate() = 0;
    virtual int GetChannel() = 0;
    virtual int GetPCMSize() = 0;
    virtual int GetNbEffectiveSamples() = 0;
    virtual int GetTotalSamples() = 0;
    virtual bool IsAtEnd() = 0;
};
