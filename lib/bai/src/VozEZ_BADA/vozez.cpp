#include "VozEZ_BADA/vozez.h"

#include "VozEZ_BADA/BadaSound.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const int kOne = 16384; // 1.0 in the mixer's fixed point (14 fraction bits)
const int kMemorySlots = 16384;
const int kQueueItems = 16384;
const int kAccumulatorSize = 44100;
const int kSpareBytes = 32; // room past the data, kept silent
const long long kPoolPurgeTotal = 25165824;
const int kLargeData = 131072;
// A source cut while it sounds (stopped, paused, rewound, killed or played again
// from its start) fades out over this many samples (10 ms) instead of leaving the
// output with a step: a click at every cut of the music or a loop.
const int kRelease = 220;

struct MemorySlot
{
    unsigned char* data = nullptr;
    int size = 0;
    bool inUse = false;
};

struct Buffer
{
    int id = -1;
    int16_t* data = nullptr;
    int slot = -1;
    int length = 0; // bytes of 16-bit samples
    int capacity = 0; // bytes
    int channels = 0;
    int frequency = 0;
};

struct QueueItem
{
    int buffer = 0;
    int next = -1;
    bool inUse = false;
};

struct Source
{
    int id = -1;
    int pitch = kOne;
    int gain = kOne;
    // A change of the effective gain glides from glideFrom to glideTo, glideAt
    // samples of it done (glideTo -1: none since the source started).
    int glideFrom = 0;
    int glideTo = -1;
    int glideAt = 0;
    float position[3] = {0, 0, 0};
    float referenceDistance = 1.0f;
    float maxDistance = 1.0f;
    bool relative = false;
    bool looping = false;
    int state = VOZEZ_INITIAL;
    unsigned cursor = 0;
    int fraction = 0;
    int offsetValue = 0;
    int offsetKind = 0;
    int type = VOZEZ_UNDETERMINED;
    int current = -1; // queue item
    int head = -1; // queue item
    int queued = 0;
    int processed = 0;
    // Some of its samples reached the output since it was last played: a cut of a
    // source not yet heard has nothing to fade.
    bool sounded = false;
};

struct Ear
{
    int gain = kOne;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float orientation[6] = {0, 0, 0, 0, 0, 0};
};

struct Mixer
{
    Ear ear;
    std::vector<Buffer> buffers;
    std::vector<Source> sources;
    std::vector<MemorySlot> slots = std::vector<MemorySlot>(kMemorySlots);
    long long total = 0;
    std::vector<QueueItem> items = std::vector<QueueItem>(kQueueItems);
    std::vector<int32_t> accumulator = std::vector<int32_t>(kAccumulatorSize);
    // The fades of sources cut since the last mix, from the next sample mixed on.
    std::vector<int32_t> release = std::vector<int32_t>(kRelease);
    int releasePending = 0;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    // The pool's memory goes with the mixer, also when the process ends without
    // vozezDestroy (a sound manager never deleted).
    ~Mixer()
    {
        for (MemorySlot& s : slots)
            delete[] s.data;
    }
};

std::unique_ptr<Mixer> g_mixer;

// ---- memory pool ----

// Answers a slot holding at least bytes (rounded up to 4), or -1.
int vozezAllocData(int bytes)
{
    Mixer& m = *g_mixer;
    const int n = (bytes + 3) & ~3;
    for (int i = 0; i < kMemorySlots; ++i) {
        MemorySlot& s = m.slots[i];
        const bool empty = s.data == nullptr;
        if (!empty && (s.inUse || s.size < n || s.size - n >= s.size / 4))
            continue;
        if (empty) {
            s.data = new (std::nothrow) unsigned char[n];
            if (!s.data)
                return -1;
            s.size = n;
        }
        s.inUse = true;
        m.total += s.size;
        return i;
    }
    if (m.total > kPoolPurgeTotal) {
        for (MemorySlot& s : m.slots) {
            if (!s.inUse && s.data && s.size > kLargeData) {
                delete[] s.data;
                s = MemorySlot();
            }
        }
    }
    return -1;
}

void vozezFreeData(int slot)
{
    if (slot >= 0 && slot < kMemorySlots)
        g_mixer->slots[slot].inUse = false;
}

void ForgetData(Buffer& b)
{
    vozezFreeData(b.slot);
    b.slot = -1;
    b.data = nullptr;
    b.capacity = 0;
    b.length = 0;
}

// ---- queue items ----

int vozezAllocBufferItem(int buffer)
{
    std::vector<QueueItem>& items = g_mixer->items;
    for (int i = 0; i < kQueueItems; ++i) {
        if (!items[i].inUse) {
            items[i] = QueueItem{buffer, -1, true};
            return i;
        }
    }
    return -1;
}

void vozezFreeBufferItem(int item) { g_mixer->items[item].inUse = false; }

int FreeItemCount(int atLeast)
{
    int n = 0;
    for (const QueueItem& item : g_mixer->items)
        if (!item.inUse && ++n >= atLeast)
            break;
    return n;
}

void ClearQueue(Source& s)
{
    for (int item = s.head; item >= 0;) {
        const int next = g_mixer->items[item].next;
        vozezFreeBufferItem(item);
        item = next;
    }
    s.head = -1;
    s.current = -1;
    s.queued = 0;
    s.processed = 0;
}

// The item `skip` places after the head, or -1.
int ItemAt(const Source& s, int skip)
{
    int item = s.head;
    while (item >= 0 && skip-- > 0)
        item = g_mixer->items[item].next;
    return item;
}

Buffer* BufferOf(int id) { return vozezValidBuffer(id) ? &g_mixer->buffers[id] : nullptr; }

bool HasData(int bufferId)
{
    const Buffer* b = BufferOf(bufferId);
    return b && b->data && b->length > 0;
}

Source* SourceOf(int id) { return vozezValidSound(id) ? &g_mixer->sources[id] : nullptr; }

void MakeSource(Source& s, int id)
{
    s = Source();
    s.id = id;
}

template <class Table, class Make>
void CreateIds(Table& table, int limit, int n, int* ids, Make make)
{
    if (!ids)
        return;
    for (int k = 0; k < n; ++k) {
        int index = -1;
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            if (table[i].id == -1) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            if (static_cast<int>(table.size()) >= limit)
                return;
            index = static_cast<int>(table.size());
            table.emplace_back();
        }
        make(table[index], index);
        ids[k] = index;
    }
}

// Per-source list operations answer nothing when any id is not valid.
template <class Op>
void ForEachSound(int n, const int* ids, Op op)
{
    if (!g_mixer || !ids || n <= 0)
        return;
    for (int k = 0; k < n; ++k)
        if (!vozezValidSound(ids[k]))
            return;
    for (int k = 0; k < n; ++k)
        op(g_mixer->sources[ids[k]]);
}

// Truncates toward zero, saturating at the int range (NaN gives 0).
int SaturatingInt(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483520.0f)
        return INT_MAX;
    if (f <= -2147483520.0f)
        return INT_MIN;
    return static_cast<int>(f);
}

int ToFixed(float v) { return SaturatingInt(v * kOne); }

// 1 / sqrt(x) by one Newton step from the bit-pattern estimate.
float invSqrt(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759D5u - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

// Gains above this are taken as it, so that 63 sources cannot overflow the sum.
const long long kMaxGain = 64LL * kOne;
// A gain change is spread over this many samples (about 90 ms) of a playing source, so
// that a volume set once a frame, or a duck, moves smoothly rather than in steps at the
// output's buffer edges.
const int kGainGlide = 2048;

// The source's gain with the listener's gain and the distance cut-off applied.
int EffectiveGain(const Source& s, const Ear& ear)
{
    const long long product = static_cast<long long>(s.gain) * ear.gain / kOne;
    int gain = static_cast<int>(product > kMaxGain ? kMaxGain : product);
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = s.relative ? s.position[i] : s.position[i] - ear.position[i];
    const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (d2 > 0.000001f) {
        const float distance = 1.0f / invSqrt(d2);
        const float ref = s.referenceDistance;
        const float quarter = distance / 4.0f;
        gain *= static_cast<int>(ref / (quarter > ref ? quarter : ref));
    }
    return gain;
}

// The gain of a source's glide after done samples of it.
int GlideGain(const Source& s, int done)
{
    if (done >= kGainGlide)
        return s.glideTo;
    return s.glideFrom + static_cast<int>(static_cast<long long>(s.glideTo - s.glideFrom) * done / kGainGlide);
}

// A sample of a buffer frame: mono as it is, stereo as the mean of its channels.
inline int Sample(const Buffer& b, unsigned frame)
{
    if (b.channels == 2)
        return (b.data[2 * frame] + b.data[2 * frame + 1]) >> 1;
    return b.data[frame];
}

// The frames of a buffer the mixer can play, 0 for none.
unsigned PlayableFrames(const Buffer* b)
{
    if (!b || !b->data || b->length <= 0 || (b->channels != 1 && b->channels != 2))
        return 0;
    return static_cast<unsigned>(b->length / (2 * b->channels));
}

// What the interpolation leads the last frame of an item's buffer towards: the
// first frame of the buffer played after it (the queue's start again for a looping
// source), or silence at the end of a queue. Leading it towards the buffer's spare
// zero instead pulled a sample towards zero at every edge of a resampled stream.
int SampleAfter(const Source& s, int item)
{
    const Mixer& m = *g_mixer;
    // A queue's worth of items at most: buffers without samples are passed over.
    for (int k = 0; k < s.queued; ++k) {
        item = m.items[item].next;
        if (item < 0) {
            if (!s.looping)
                return 0;
            item = s.head;
        }
        const Buffer* b = BufferOf(m.items[item].buffer);
        if (PlayableFrames(b) > 0)
            return Sample(*b, 0);
    }
    return 0;
}

void MixSource(Source& s, int32_t* acc, int n)
{
    Mixer& m = *g_mixer;
    int item = ItemAt(s, s.processed);
    if (item < 0)
        return;
    const Buffer* first = BufferOf(m.items[item].buffer);
    const long long rawStep = first ? static_cast<long long>(s.pitch) * first->frequency / VOZEZ_OUTPUT_RATE : kOne;
    // No source plays faster than its own rate would at 22050 Hz.
    const int step = (rawStep <= 0 || rawStep > kOne) ? kOne : static_cast<int>(rawStep);
    const int target = EffectiveGain(s, m.ear);
    if (s.glideTo < 0) {
        s.glideFrom = s.glideTo = target;
        s.glideAt = kGainGlide;
    } else if (target != s.glideTo) {
        // From wherever the last glide had got to.
        s.glideFrom = GlideGain(s, s.glideAt);
        s.glideTo = target;
        s.glideAt = 0;
    }
    const int glideStart = s.glideAt;
    // The gain of the pos-th sample of this mix.
    const auto gainAt = [&](int at) { return GlideGain(s, glideStart + at); };

    unsigned cursor = s.cursor;
    int fraction = s.fraction;
    int processed = s.processed;
    int state = s.state;
    int pos = 0;
    // Buffers without samples are passed over; a whole round of them ends the pass.
    int emptyRun = 0;
    while (state == VOZEZ_PLAYING && pos < n) {
        const Buffer* b = BufferOf(m.items[item].buffer);
        const unsigned frames = PlayableFrames(b);
        if (frames > 0 && cursor < frames) {
            emptyRun = 0;
            const int after = SampleAfter(s, item);
            // The frame after the cursor, across the buffer's end.
            const auto next = [&](unsigned at) { return at + 1 < frames ? Sample(*b, at + 1) : after; };
            if (step == kOne) {
                int count = static_cast<int>(frames - cursor);
                if (count > n - pos)
                    count = n - pos;
                for (int i = 0; i < count; ++i, ++cursor) {
                    const int a = Sample(*b, cursor);
                    const int c = next(cursor);
                    const int value = a + ((c - a) >> 14);
                    acc[pos] += static_cast<int32_t>((static_cast<long long>(value) * gainAt(pos)) >> 14);
                    ++pos;
                }
            } else {
                while (pos < n && cursor < frames) {
                    const int a = Sample(*b, cursor);
                    const int c = next(cursor);
                    const int value = a + (((c - a) * fraction) >> 14);
                    acc[pos] += static_cast<int32_t>((static_cast<long long>(value) * gainAt(pos)) >> 14);
                    ++pos;
                    const int t = fraction + step;
                    cursor += static_cast<unsigned>(t >> 14);
                    fraction = t & (kOne - 1);
                }
            }
        } else if (++emptyRun > s.queued) {
            break;
        }
        if (cursor < frames)
            continue;
        const int next = m.items[item].next;
        if (next >= 0) {
            item = next;
            ++processed;
            cursor -= frames;
        } else if (!s.looping) {
            state = VOZEZ_STOPPED;
            cursor = 0;
            fraction = 0;
            processed = s.queued;
            item = -1;
        } else {
            item = s.head;
            processed = 0;
            cursor = (s.queued == 1 && frames > 0) ? cursor % frames : cursor - frames;
        }
    }
    s.cursor = cursor;
    s.fraction = fraction;
    s.processed = processed;
    s.state = state;
    s.current = item;
    if (pos > 0)
        s.sounded = true;
    if (state == VOZEZ_PLAYING)
        s.glideAt = glideStart + pos < kGainGlide ? glideStart + pos : kGainGlide;
    else
        s.glideTo = -1;
}

// A sounding source about to be cut: what it would have played next is mixed
// now, from a copy that leaves the source as it is, and faded out into the
// release the next mix adds (its buffers may be gone by then).
void Release(const Source& s)
{
    Mixer& m = *g_mixer;
    if (s.state != VOZEZ_PLAYING || s.head < 0 || !s.sounded)
        return;
    Source copy = s;
    int32_t ahead[kRelease] = {};
    MixSource(copy, ahead, kRelease);
    for (int i = 0; i < kRelease; ++i)
        m.release[i] += static_cast<int32_t>(static_cast<long long>(ahead[i]) * (kRelease - i) / kRelease);
    m.releasePending = kRelease;
}

} // namespace

bool vozezValidSound(int id)
{
    return g_mixer && id > 0 && id < static_cast<int>(g_mixer->sources.size()) && g_mixer->sources[id].id == id;
}

bool vozezValidBuffer(int id)
{
    return g_mixer && id > 0 && id < static_cast<int>(g_mixer->buffers.size()) && g_mixer->buffers[id].id == id;
}

void vozezInitialize()
{
    if (g_mixer)
        return;
    g_mixer.reset(new Mixer());
    Mixer& m = *g_mixer;
    m.buffers.reserve(VOZEZ_MAX_BUFFERS);
    m.buffers.emplace_back();
    m.buffers[0].id = 0;
    m.sources.reserve(VOZEZ_MAX_SOUNDS);
    m.sources.emplace_back();
    MakeSource(m.sources[0], 0);
    if (alSoundOpenPlayback() == 0)
        alSoundResetPlayback();
}

void vozezDestroy()
{
    if (!g_mixer)
        return;
    alSoundStopPlayback();
    alSoundClosePlayback();
    g_mixer.reset();
}

void vozezCreateBuffers(int n, int* ids)
{
    if (!g_mixer)
        return;
    CreateIds(g_mixer->buffers, VOZEZ_MAX_BUFFERS, n, ids, [](Buffer& b, int index) {
        // Sample memory of an earlier use stays attached for reuse.
        b.id = index;
        b.channels = 0;
        b.frequency = 0;
    });
}

void vozezKillBuffers(int n, const int* ids)
{
    if (!g_mixer || !ids)
        return;
    for (int k = 0; k < n; ++k) {
        Buffer* b = BufferOf(ids[k]);
        if (!b)
            continue;
        if (b->capacity > kLargeData)
            ForgetData(*b);
        b->id = -1;
        b->length = 0;
    }
}

void vozezSetBufferData(int id, int format, const void* data, int bytes, int frequency)
{
    if (!g_mixer || id < 0 || id >= static_cast<int>(g_mixer->buffers.size()))
        return;
    int bytesPerSample;
    int channels;
    switch (format) {
    case VOZEZ_FORMAT_MONO8:
        bytesPerSample = 1;
        channels = 1;
        break;
    case VOZEZ_FORMAT_MONO16:
        bytesPerSample = 2;
        channels = 1;
        break;
    case VOZEZ_FORMAT_STEREO8:
        bytesPerSample = 1;
        channels = 2;
        break;
    case VOZEZ_FORMAT_STEREO16:
        bytesPerSample = 2;
        channels = 2;
        break;
    default: return; // unknown formats store nothing
    }
    Buffer& b = g_mixer->buffers[id];
    if (b.data && b.capacity >= 4) {
        b.data[0] = 0;
        b.data[1] = 0;
        b.length = 4;
    }
    if (b.id != id || !data || bytes < 0)
        return;
    const int count = bytes / bytesPerSample;
    if (count > (INT_MAX - kSpareBytes) / 2)
        return;
    b.channels = channels;
    b.frequency = frequency;
    if (b.capacity < count * 2) {
        ForgetData(b);
        const int slot = vozezAllocData(count * 2 + kSpareBytes);
        if (slot < 0)
            return; // the buffer stays without data and plays nothing
        b.slot = slot;
        b.data = reinterpret_cast<int16_t*>(g_mixer->slots[slot].data);
        b.capacity = count * 2;
    }
    if (!b.data) {
        b.length = 0; // nothing uploaded to a buffer that never had memory
        return;
    }
    if (bytesPerSample == 1) {
        const unsigned char* in = static_cast<const unsigned char*>(data);
        for (int i = 0; i < count; ++i)
            b.data[i] = static_cast<int16_t>((in[i] - 128) * 256);
    } else {
        std::memcpy(b.data, data, static_cast<size_t>(count) * 2);
    }
    // The room after the data stays silence, whatever an earlier use left there.
    std::memset(b.data + count, 0, kSpareBytes);
    b.length = count * 2;
}

void vozezCreateSounds(int n, int* ids)
{
    if (!g_mixer)
        return;
    CreateIds(g_mixer->sources, VOZEZ_MAX_SOUNDS, n, ids, [](Source& s, int index) {
        ClearQueue(s);
        MakeSource(s, index);
    });
}

void vozezKillSounds(int n, const int* ids)
{
    if (!g_mixer || !ids)
        return;
    for (int k = 0; k < n; ++k) {
        if (Source* s = SourceOf(ids[k])) {
            Release(*s);
            // The queue's items go back to the pool with the source.
            ClearQueue(*s);
            s->id = -1;
        }
    }
}

void vozezSetSoundf(int id, int code, float value)
{
    Source* s = SourceOf(id);
    if (!s)
        return;
    switch (code) {
    case VOZEZ_PITCH:
        if (value >= 0.0f)
            s->pitch = ToFixed(value < 0.001f ? 0.001f : value);
        break;
    case VOZEZ_GAIN:
        if (value >= 0.0f)
            s->gain = ToFixed(value);
        break;
    case VOZEZ_REFERENCE_DISTANCE:
        if (value > 0.0f)
            s->referenceDistance = value < 1.0f ? 1.0f : value;
        break;
    case VOZEZ_MAX_DISTANCE:
        if (value > 0.0f)
            s->maxDistance = value < 1.0f ? 1.0f : value;
        break;
    case VOZEZ_SEC_OFFSET:
        s->offsetValue = SaturatingInt(value * 1000.0f);
        s->offsetKind = code;
        break;
    default: break;
    }
}

void vozezSetSound3f(int id, int code, float x, float y, float z)
{
    Source* s = SourceOf(id);
    if (!s || code != VOZEZ_POSITION)
        return;
    s->position[0] = x;
    s->position[1] = y;
    s->position[2] = z;
}

void vozezSetSoundfv(int id, int code, const float* values)
{
    if (!values)
        return;
    if (code == VOZEZ_POSITION)
        vozezSetSound3f(id, code, values[0], values[1], values[2]);
    else
        vozezSetSoundf(id, code, values[0]);
}

void vozezSetSoundi(int id, int code, int value)
{
    Source* s = SourceOf(id);
    if (!s)
        return;
    switch (code) {
    case VOZEZ_SOURCE_RELATIVE:
        if (value == 0 || value == 1)
            s->relative = value == 1;
        break;
    case VOZEZ_LOOPING:
        if (value == 0 || value == 1)
            s->looping = value == 1;
        break;
    case VOZEZ_BUFFER:
        if (s->state != VOZEZ_INITIAL && s->state != VOZEZ_STOPPED)
            break;
        ClearQueue(*s);
        s->type = VOZEZ_UNDETERMINED;
        if (vozezValidBuffer(value)) {
            const int item = vozezAllocBufferItem(value);
            if (item >= 0) {
                s->head = item;
                s->current = item;
                s->queued = 1;
                s->type = VOZEZ_STATIC;
            }
        }
        break;
    case VOZEZ_SEC_OFFSET:
        s->offsetValue = value > INT_MAX / 1000 ? INT_MAX : value < INT_MIN / 1000 ? INT_MIN : value * 1000;
        s->offsetKind = code;
        break;
    case VOZEZ_SAMPLE_OFFSET:
    case VOZEZ_BYTE_OFFSET:
        s->offsetValue = value;
        s->offsetKind = code;
        break;
    default: break;
    }
}

void vozezGetSoundi(int id, int code, int* value)
{
    Source* s = SourceOf(id);
    if (!s || !value)
        return;
    switch (code) {
    case VOZEZ_SOURCE_RELATIVE: *value = s->relative ? 1 : 0; break;
    case VOZEZ_LOOPING: *value = s->looping ? 1 : 0; break;
    case VOZEZ_BUFFER: *value = s->current >= 0 ? g_mixer->items[s->current].buffer : 0; break;
    case VOZEZ_SOURCE_STATE: *value = s->state; break;
    case VOZEZ_BUFFERS_QUEUED: *value = s->queued; break;
    case VOZEZ_BUFFERS_PROCESSED: *value = s->looping ? 0 : s->processed; break;
    case VOZEZ_SOURCE_TYPE: *value = s->type; break;
    case VOZEZ_SEC_OFFSET:
    case VOZEZ_SAMPLE_OFFSET:
    case VOZEZ_BYTE_OFFSET: *value = 0; break;
    default: break;
    }
}

void vozezSoundPlayv(int n, const int* ids)
{
    ForEachSound(n, ids, [](Source& s) {
        bool data = false;
        for (int item = s.head; item >= 0 && !data; item = g_mixer->items[item].next)
            data = HasData(g_mixer->items[item].buffer);
        if (!data) {
            s.processed = s.queued;
            return;
        }
        // A sound starts at its gain; only changes while it plays glide.
        if (s.state != VOZEZ_PLAYING)
            s.glideTo = -1;
        // Played again from its start while it sounds: the cut-off part fades out.
        Release(s);
        s.sounded = false;
        if (s.state != VOZEZ_PAUSED) {
            s.cursor = 0;
            s.fraction = 0;
            s.processed = 0;
            s.current = s.head;
        }
        s.state = VOZEZ_PLAYING;
    });
}

void vozezSoundStopv(int n, const int* ids)
{
    ForEachSound(n, ids, [](Source& s) {
        if (s.state == VOZEZ_INITIAL)
            return;
        Release(s);
        s.state = VOZEZ_STOPPED;
        s.processed = s.queued;
        s.offsetValue = 0;
    });
}

void vozezSoundRewindv(int n, const int* ids)
{
    ForEachSound(n, ids, [](Source& s) {
        if (s.state == VOZEZ_INITIAL)
            return;
        Release(s);
        s.state = VOZEZ_INITIAL;
        s.cursor = 0;
        s.fraction = 0;
        s.processed = 0;
        s.current = s.head;
        s.offsetValue = 0;
    });
}

void vozezSoundPausev(int n, const int* ids)
{
    ForEachSound(n, ids, [](Source& s) {
        if (s.state == VOZEZ_PLAYING) {
            Release(s);
            s.state = VOZEZ_PAUSED;
        }
    });
}

void vozezSoundPlay(int id) { vozezSoundPlayv(1, &id); }
void vozezSoundStop(int id) { vozezSoundStopv(1, &id); }
void vozezSoundRewind(int id) { vozezSoundRewindv(1, &id); }
void vozezSoundPause(int id) { vozezSoundPausev(1, &id); }

void vozezSoundQueue(int id, int n, const int* bufferIds)
{
    Source* s = SourceOf(id);
    if (!s || !bufferIds || n <= 0 || s->type == VOZEZ_STATIC)
        return;
    Mixer& m = *g_mixer;
    const Buffer* reference = s->head >= 0 ? BufferOf(m.items[s->head].buffer) : BufferOf(bufferIds[0]);
    if (!reference)
        return;
    for (int k = 0; k < n; ++k) {
        const Buffer* b = BufferOf(bufferIds[k]);
        if (!b || b->frequency != reference->frequency || b->channels != reference->channels)
            return;
    }
    if (FreeItemCount(n) < n)
        return;
    int tail = s->head;
    while (tail >= 0 && m.items[tail].next >= 0)
        tail = m.items[tail].next;
    for (int k = 0; k < n; ++k) {
        const int item = vozezAllocBufferItem(bufferIds[k]);
        if (tail >= 0)
            m.items[tail].next = item;
        else
            s->head = item;
        if (s->current < 0)
            s->current = item;
        tail = item;
    }
    s->type = VOZEZ_STREAMING;
    s->queued += n;
}

void vozezSoundUnqueue(int id, int n, int* bufferIds)
{
    Source* s = SourceOf(id);
    if (!s || !bufferIds || n <= 0 || s->looping || s->processed < n)
        return;
    Mixer& m = *g_mixer;
    for (int k = 0; k < n; ++k) {
        const int item = s->head;
        bufferIds[k] = m.items[item].buffer;
        s->head = m.items[item].next;
        if (s->current == item)
            s->current = s->head;
        vozezFreeBufferItem(item);
    }
    s->queued -= n;
    s->processed -= n;
    if (s->state != VOZEZ_PLAYING)
        s->current = s->head;
}

void vozezSetEar3f(int code, float x, float y, float z)
{
    if (!g_mixer)
        return;
    Ear& ear = g_mixer->ear;
    float* target = code == VOZEZ_POSITION ? ear.position : code == VOZEZ_VELOCITY ? ear.velocity : nullptr;
    if (!target)
        return;
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void vozezSetEarfv(int code, const float* values)
{
    if (!g_mixer || !values)
        return;
    if (code == VOZEZ_ORIENTATION)
        std::memcpy(g_mixer->ear.orientation, values, sizeof g_mixer->ear.orientation);
    else
        vozezSetEar3f(code, values[0], values[1], values[2]);
}

void vozezMixMono16(int16_t* out, int samples)
{
    if (!out || samples <= 0)
        return;
    if (!g_mixer) {
        std::memset(out, 0, static_cast<size_t>(samples) * 2);
        return;
    }
    Mixer& m = *g_mixer;
    for (int done = 0; done < samples;) {
        const int n = samples - done < kAccumulatorSize ? samples - done : kAccumulatorSize;
        int32_t* acc = m.accumulator.data();
        std::memset(acc, 0, static_cast<size_t>(n) * sizeof *acc);
        if (m.releasePending > 0) {
            const int k = n < m.releasePending ? n : m.releasePending;
            for (int i = 0; i < k; ++i)
                acc[i] += m.release[i];
            std::copy(m.release.begin() + k, m.release.end(), m.release.begin());
            std::fill(m.release.end() - k, m.release.end(), 0);
            m.releasePending -= k;
        }
        for (int id = 1; id < static_cast<int>(m.sources.size()); ++id) {
            Source& s = m.sources[id];
            if (s.id == id && s.head >= 0 && s.state == VOZEZ_PLAYING)
                MixSource(s, acc, n);
        }
        for (int i = 0; i < n; ++i) {
            const int32_t v = acc[i];
            out[done + i] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
        done += n;
    }
}
