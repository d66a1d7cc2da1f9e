#pragma once
// The IMA ADPCM step: one 4-bit code against a channel's predictor and step index.
#include <cstdint>

struct AdpcmState
{
    int16_t predictor = -1;
    uint8_t stepIndex = 255;
};

class AdpcmDecoder
{
public:
    // Highest step index of the step-size table.
    static const int kMaxStepIndex = 88;

    // Decodes the low four bits of nibble, updates the state and answers the new
    // sample. A step index above 88 is taken as 88.
    static int16_t DecodeAdpcm(uint8_t nibble, AdpcmState& state);

    // Decodes bytes bytes, the low nibble of each first, as DecodeAdpcm one
    // nibble at a time would, writing each sample stride samples after the
    // one before.
    static void DecodeBytes(const uint8_t* data, int bytes, int16_t* out, int stride, AdpcmState& state);
};
