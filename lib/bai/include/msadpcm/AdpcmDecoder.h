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
};
