/*
 * Turns 4-bit IMA ADPCM codes into 16-bit samples. The low three bits of a code scale the current
 * step into a difference, bit 3 gives its sign, and the code then moves the step index for the
 * next sample. DecodeBytes works through a run of bytes with a precomputed table, while
 * DecodeAdpcm computes a single code directly with the same result. Both carry the predictor and
 * step index in the caller's AdpcmState, so codes must be decoded in stream order.
 */
#include "msadpcm/AdpcmDecoder.h"

namespace {

constexpr int16_t kStepSizes[AdpcmDecoder::kMaxStepIndex + 1] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Small magnitudes (0 to 3) lower the step index by one, larger ones raise it by up to 8; the sign
// bit has no influence, so the second half repeats the first.
constexpr int8_t kIndexSteps[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The difference for each step index and magnitude code (the low three bits):
// the shift-and-add form of (code + 0.5) * step / 4, as the standard has it.
struct DiffTable
{
    int32_t diff[AdpcmDecoder::kMaxStepIndex + 1][8];
};

constexpr DiffTable MakeDiffTable()
{
    DiffTable t{};
    for (int index = 0; index <= AdpcmDecoder::kMaxStepIndex; ++index)
        for (int code = 0; code < 8; ++code) {
            const int step = kStepSizes[index];
            // Each term is shifted separately, so its fraction is dropped before the sum: step 7
            // with code 7 gives 0 + 7 + 3 + 1 = 11.
            int diff = step >> 3;
            if (code & 4)
                diff += step;
            if (code & 2)
                diff += step >> 1;
            if (code & 1)
                diff += step >> 2;
            t.diff[index][code] = diff;
        }
    return t;
}

constexpr DiffTable kDiffs = MakeDiffTable();

// One step on a predictor and step index held in locals (index already in range).
inline int Step(int code, int& predictor, int& index)
{
    // The difference uses the index from before this code's update. From predictor 0 and index 0,
    // code 7 gives 11 and moves the index to 8, so the next step is 16.
    const int diff = kDiffs.diff[index][code & 7];
    predictor += (code & 8) ? -diff : diff;
    predictor = predictor > 32767 ? 32767 : (predictor < -32768 ? -32768 : predictor);
    index += kIndexSteps[code];
    index = index < 0 ? 0 : (index > AdpcmDecoder::kMaxStepIndex ? AdpcmDecoder::kMaxStepIndex : index);
    return predictor;
}

} // namespace

void AdpcmDecoder::DecodeBytes(const uint8_t* data, int bytes, int16_t* out, int stride, AdpcmState& state)
{
    int predictor = state.predictor;
    // Keeps a caller's out-of-range index from reading past the tables.
    int index = state.stepIndex > kMaxStepIndex ? kMaxStepIndex : state.stepIndex;
    for (int i = 0; i < bytes; ++i) {
        const int byte = data[i];
        // The low nibble is the earlier sample. A stride of 2 leaves room for the other channel of
        // interleaved stereo.
        out[0] = static_cast<int16_t>(Step(byte & 0x0F, predictor, index));
        out[stride] = static_cast<int16_t>(Step(byte >> 4, predictor, index));
        out += 2 * stride;
    }
    state.predictor = static_cast<int16_t>(predictor);
    state.stepIndex = static_cast<uint8_t>(index);
}

int16_t AdpcmDecoder::DecodeAdpcm(uint8_t nibble, AdpcmState& state)
{
    const int code = nibble & 0x0F;
    int index = state.stepIndex > kMaxStepIndex ? kMaxStepIndex : state.stepIndex;
    int step = kStepSizes[index];

    // The shift-and-add form of (code + 0.5) * step / 4, as the standard has it.
    int diff = step >> 3;
    if (code & 4)
        diff += step;
    if (code & 2)
        diff += step >> 1;
    if (code & 1)
        diff += step >> 2;

    int predictor = state.predictor;
    predictor += (code & 8) ? -diff : diff;
    if (predictor > 32767)
        predictor = 32767;
    else if (predictor < -32768)
        predictor = -32768;

    index += kIndexSteps[code];
    if (index < 0)
        index = 0;
    else if (index > kMaxStepIndex)
        index = kMaxStepIndex;

    state.predictor = static_cast<int16_t>(predictor);
    state.stepIndex = static_cast<uint8_t>(index);
    return state.predictor;
}
