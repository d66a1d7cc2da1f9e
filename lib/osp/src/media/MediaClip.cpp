// A media clip read with FFmpeg's libraries. The reader feeds FFmpeg from its own
// file or memory callbacks and refuses every other file FFmpeg might want to open
// (playlists, references), so a clip can only ever read itself.
#include "osp/MediaClip.h"

#include "osp/Host.h"

#include "../host/HostLog.h"
#include "LoadOrder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>

namespace osp {
namespace media {

// FFmpeg's entry points, loaded when the first clip opens: a program that never
// plays a clip does not load FFmpeg and the hundred-odd libraries it needs, which
// took most of a short run's start-up.
#define OSP_FFMPEG_FUNCTIONS(X)                                                                                        \
    X(avutil, av_channel_layout_compare)                                                                               \
    X(avutil, av_channel_layout_copy)                                                                                  \
    X(avutil, av_channel_layout_default)                                                                               \
    X(avutil, av_channel_layout_uninit)                                                                                \
    X(avutil, av_dict_free)                                                                                            \
    X(avutil, av_dict_set)                                                                                             \
    X(avformat, av_find_best_stream)                                                                                   \
    X(avutil, av_frame_alloc)                                                                                          \
    X(avutil, av_frame_free)                                                                                           \
    X(avutil, av_frame_unref)                                                                                          \
    X(avutil, av_get_sample_fmt_name)                                                                                  \
    X(avutil, av_free)                                                                                                 \
    X(avutil, av_freep)                                                                                                \
    X(avutil, av_log_set_level)                                                                                        \
    X(avutil, av_malloc)                                                                                               \
    X(avutil, av_max_alloc)                                                                                            \
    X(avcodec, av_packet_alloc)                                                                                        \
    X(avcodec, av_packet_free)                                                                                         \
    X(avcodec, av_packet_move_ref)                                                                                     \
    X(avcodec, av_packet_unref)                                                                                        \
    X(avformat, av_read_frame)                                                                                         \
    X(avutil, av_rescale)                                                                                              \
    X(avutil, av_rescale_q)                                                                                            \
    X(avformat, av_seek_frame)                                                                                         \
    X(avcodec, avcodec_alloc_context3)                                                                                 \
    X(avcodec, avcodec_find_decoder)                                                                                   \
    X(avcodec, avcodec_flush_buffers)                                                                                  \
    X(avcodec, avcodec_free_context)                                                                                   \
    X(avcodec, avcodec_open2)                                                                                          \
    X(avcodec, avcodec_parameters_to_context)                                                                          \
    X(avcodec, avcodec_receive_frame)                                                                                  \
    X(avcodec, avcodec_send_packet)                                                                                    \
    X(avformat, avformat_alloc_context)                                                                                \
    X(avformat, avformat_close_input)                                                                                  \
    X(avformat, avformat_find_stream_info)                                                                             \
    X(avformat, avformat_open_input)                                                                                   \
    X(avformat, avio_alloc_context)                                                                                    \
    X(avformat, avio_context_free)                                                                                     \
    X(swresample, swr_alloc_set_opts2)                                                                                 \
    X(swresample, swr_close)                                                                                           \
    X(swresample, swr_convert)                                                                                         \
    X(swresample, swr_free)                                                                                            \
    X(swresample, swr_get_out_samples)                                                                                 \
    X(swresample, swr_init)                                                                                            \
    X(swscale, sws_freeContext)                                                                                        \
    X(swscale, sws_getCachedContext)                                                                                   \
    X(swscale, sws_scale)

namespace ff {
#define OSP_DECLARE(library, name) decltype(&::name) name = nullptr;
OSP_FFMPEG_FUNCTIONS(OSP_DECLARE)
#undef OSP_DECLARE
bool loaded = false;

#define OSP_TEXT(x)                #x
#define OSP_SONAME(library, major) "lib" #library ".so." OSP_TEXT(major)

bool tried = false;

struct Library {
    const char* name;
    const char* soname;
    void* handle;
};

// The libraries of the versions the headers describe.
constexpr Library kLibraries[] = {
    {"avutil", OSP_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), nullptr},
    {"swresample", OSP_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), nullptr},
    {"swscale", OSP_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), nullptr},
    {"avcodec", OSP_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), nullptr},
    {"avformat", OSP_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), nullptr},
};

// They stay loaded for the process's life. False, with a log line, when one or a
// function is missing.
bool load()
{
    if (tried) return loaded;
    tried = true;
    Library libraries[std::size(kLibraries)];
    std::copy(std::begin(kLibraries), std::end(kLibraries), libraries);
    for (Library& l : libraries) {
        l.handle = dlopen(l.soname, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            std::fprintf(stderr, "media: cannot load %s: %s\n", l.soname, dlerror());
            return false;
        }
    }
    auto handleOf = [&](const char* library) {
        for (const Library& l : libraries)
            if (std::strcmp(l.name, library) == 0) return l.handle;
        return static_cast<void*>(nullptr);
    };
    bool complete = true;
#define OSP_RESOLVE(library, function)                                                                                 \
    function = reinterpret_cast<decltype(function)>(dlsym(handleOf(#library), #function));                             \
    if (!function) {                                                                                                   \
        std::fprintf(stderr, "media: %s has no %s\n", #library, #function);                                            \
        complete = false;                                                                                              \
    }
    OSP_FFMPEG_FUNCTIONS(OSP_RESOLVE)
#undef OSP_RESOLVE
    loaded = complete;
    return loaded;
}
#undef OSP_SONAME
#undef OSP_TEXT
}  // namespace ff

namespace {

constexpr int kMaxSide = 4096;
// FFmpeg's largest single block: a picture of the largest side at four bytes a pixel,
// with room to spare. Demuxers size some blocks by counts the file states (a 500-byte
// AVI asked for 650 MB), and this turns such a request into a failed open.
constexpr std::size_t kMaxLibraryBlock = std::size_t(kMaxSide) * kMaxSide * 4 + (16u << 20);
constexpr int kIoBufferSize = 32768;
// Packets read for one call at most; packets kept for the other stream at most.
constexpr int kMaxReadsPerCall = 4096;
constexpr std::size_t kMaxQueuedVideo = 512;
constexpr std::size_t kMaxQueuedAudio = 2048;
// Packets in a row that fail to decode before the stream counts as ended.
constexpr int kMaxBadPackets = 64;
// Bytes the demuxer may read without finding a packet before the clip counts as
// ended: at least this, or a few times the largest packet so far. A demuxer looking
// for its next packet through a long run of zeros would otherwise read all of it in
// one call; counting bytes, not time, keeps where a clip ends the same on every run.
constexpr std::int64_t kMinStallBytes = std::int64_t(8) << 20;
constexpr std::int64_t kStallPackets = 4;

int loadedObjects()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info*, std::size_t, void* data) {
            ++*static_cast<int*>(data);
            return 0;
        },
        &count);
    return count;
}

// What one run of the platform has done toward the libraries: the steps that load
// them ahead (the order the first step lists, the next to load) and whether its
// first clip has set them up (FFmpeg's log level, the line saying what it still
// loaded). Each run starts it afresh (ClipReader::resetLibraryPreparation); the
// libraries themselves (ff) stay loaded for the process's life.
struct LibraryPreparation {
    std::vector<std::string> order;
    std::size_t next = 0;
    bool listed = false;
    bool setUp = false;
};

LibraryPreparation& libraryPreparation()
{
    static LibraryPreparation p;
    return p;
}

bool setUpLibraries()
{
    bool& done = libraryPreparation().setUp;
    if (done) return ff::loaded;
    done = true;
    // None when a player made ahead had them loaded a frame at a time (loadLibraryStep).
    const int before = loadedObjects();
    if (!ff::load()) return false;
    osp::detail::hostLog().line("media: opening the first clip loaded " + std::to_string(loadedObjects() - before) +
                                " libraries");
    ff::av_log_set_level(osp::host::verbose() ? AV_LOG_WARNING : AV_LOG_QUIET);
    ff::av_max_alloc(kMaxLibraryBlock);
    return true;
}

// Nested opens (playlists, references to other files or URLs) are refused.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct Source {
    std::FILE* file = nullptr;
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    std::int64_t pos = 0;
    // Bytes handed to the demuxer in all, and since it last produced a packet.
    std::int64_t total = 0;
    std::int64_t sincePacket = 0;
    std::int64_t stallLimit = kMinStallBytes;
    bool stalled = false;

    void packetRead(std::int64_t packetSize)
    {
        sincePacket = 0;
        if (packetSize > 0 && packetSize < (std::int64_t(1) << 40) && packetSize * kStallPackets > stallLimit)
            stallLimit = packetSize * kStallPackets;
    }

    ~Source()
    {
        if (file) std::fclose(file);
    }

    static int read(void* opaque, std::uint8_t* buf, int n)
    {
        auto* s = static_cast<Source*>(opaque);
        if (s->sincePacket >= s->stallLimit) {
            s->stalled = true;
            return AVERROR_EOF;
        }
        int got = 0;
        if (s->file) {
            got = static_cast<int>(std::fread(buf, 1, static_cast<std::size_t>(n), s->file));
        } else {
            const std::int64_t left = s->size - s->pos;
            got = left <= 0 ? 0 : left < n ? static_cast<int>(left) : n;
            if (got > 0) std::memcpy(buf, s->data + s->pos, static_cast<std::size_t>(got));
            s->pos += got;
        }
        if (got <= 0) return AVERROR_EOF;
        s->total += got;
        s->sincePacket += got;
        return got;
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* s = static_cast<Source*>(opaque);
        if (whence & AVSEEK_SIZE) return s->size;
        whence &= ~AVSEEK_FORCE;
        std::int64_t target = offset;
        if (whence == SEEK_CUR)
            target = (s->file ? std::ftell(s->file) : s->pos) + offset;
        else if (whence == SEEK_END)
            target = s->size + offset;
        else if (whence != SEEK_SET)
            return -1;
        if (target < 0 || target > s->size) return -1;
        if (s->file) return std::fseek(s->file, static_cast<long>(target), SEEK_SET) == 0 ? target : -1;
        s->pos = target;
        return target;
    }
};

struct Stream {
    int index = -1;
    AVCodecContext* codec = nullptr;
    AVRational timeBase{1, 1000};
    std::int64_t startTime = 0;
    std::deque<AVPacket*> queue;
    std::size_t maxQueued = 0;
    bool flushed = false;  // the end was sent to the decoder
    bool ended = false;

    void clear()
    {
        for (AVPacket* p : queue) ff::av_packet_free(&p);
        queue.clear();
    }
    ~Stream()
    {
        // Nothing was made when the libraries did not load.
        if (!ff::loaded) return;
        clear();
        ff::avcodec_free_context(&codec);
    }
};

}  // namespace

struct ClipReader::Impl {
    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    Stream video;
    Stream audio;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool endOfInput = false;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    // The sound the converter was set up for: a decoder may change it between frames
    // (joined files whose channels or rate differ), and a converter fed another
    // layout reads planes that are not there.
    AVChannelLayout swrLayout{};
    int swrRate = 0;
    int swrFormat = -1;
    bool swrFlushed = false;
    // Why the clip ended before its file did, when its content stopped it.
    std::string fault;
    long long lastVideoMs = -1;
    long long frameStepMs = 40;

    ~Impl()
    {
        if (!ff::loaded) return;
        ff::sws_freeContext(sws);
        ff::swr_free(&swr);
        ff::av_channel_layout_uninit(&swrLayout);
        ff::av_frame_free(&frame);
        ff::av_packet_free(&packet);
        ff::avformat_close_input(&format);
        if (io) {
            ff::av_freep(&io->buffer);
            ff::avio_context_free(&io);
        }
    }

    bool openStream(Stream& s, AVMediaType type)
    {
        const int index = ff::av_find_best_stream(format, type, -1, -1, nullptr, 0);
        if (index < 0) return false;
        AVStream* st = format->streams[index];
        const AVCodecParameters* par = st->codecpar;
        if (type == AVMEDIA_TYPE_VIDEO &&
            (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide))
            return false;
        if (type == AVMEDIA_TYPE_AUDIO && (par->sample_rate <= 0 || par->sample_rate > 384000 ||
                                           par->ch_layout.nb_channels <= 0 || par->ch_layout.nb_channels > 8))
            return false;
        const AVCodec* decoder = ff::avcodec_find_decoder(par->codec_id);
        if (!decoder) return false;
        AVCodecContext* c = ff::avcodec_alloc_context3(decoder);
        if (!c) return false;
        // One thread: the program starts none, and decoding stays deterministic.
        c->thread_count = 1;
        if (ff::avcodec_parameters_to_context(c, par) < 0 || ff::avcodec_open2(c, decoder, nullptr) < 0) {
            ff::avcodec_free_context(&c);
            return false;
        }
        s.index = index;
        s.codec = c;
        s.timeBase = st->time_base;
        s.startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        s.maxQueued = type == AVMEDIA_TYPE_VIDEO ? kMaxQueuedVideo : kMaxQueuedAudio;
        if (type == AVMEDIA_TYPE_VIDEO && st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0) {
            const long long step = ff::av_rescale(1000, st->avg_frame_rate.den, st->avg_frame_rate.num);
            frameStepMs = step > 0 && step < 10000 ? step : 40;
        }
        return true;
    }

    // A converter from the given sound to the output's; false, the converter gone, when
    // the sound is none it can take.
    bool openAudioConverter(const AVChannelLayout& layout, int rate, int format)
    {
        ff::swr_free(&swr);
        ff::av_channel_layout_uninit(&swrLayout);
        swrRate = 0;
        swrFormat = -1;
        if (rate <= 0 || rate > 384000 || layout.nb_channels <= 0 || layout.nb_channels > 8 ||
            !ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(format)))
            return false;
        AVChannelLayout in{};
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
            ff::av_channel_layout_default(&in, layout.nb_channels);
        else if (ff::av_channel_layout_copy(&in, &layout) < 0)
            return false;
        AVChannelLayout out = AV_CHANNEL_LAYOUT_MONO;
        const int r = ff::swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, kAudioRate, &in,
                                              static_cast<AVSampleFormat>(format), rate, 0, nullptr);
        if (r < 0 || ff::swr_init(swr) < 0) {
            ff::swr_free(&swr);
            ff::av_channel_layout_uninit(&in);
            return false;
        }
        swrLayout = in;
        swrRate = rate;
        swrFormat = format;
        return true;
    }

    bool convertsAs(const AVFrame* f) const
    {
        if (f->sample_rate != swrRate || f->format != swrFormat) return false;
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) return f->ch_layout.nb_channels == swrLayout.nb_channels;
        return ff::av_channel_layout_compare(&f->ch_layout, &swrLayout) == 0;
    }

    // What the converter still holds, appended to out.
    void drainAudioConverter(std::vector<std::int16_t>& out)
    {
        if (!swr) return;
        std::int16_t tail[4096];
        std::uint8_t* o[1] = {reinterpret_cast<std::uint8_t*>(tail)};
        for (int n = 4096; n == 4096;) {
            n = ff::swr_convert(swr, o, 4096, nullptr, 0);
            if (n > 0) out.insert(out.end(), tail, tail + n);
        }
    }

    // The clip ends here: neither stream gives anything more.
    void stop(const std::string& why)
    {
        if (fault.empty()) fault = why;
        video.ended = true;
        audio.ended = true;
    }

    // One packet from the file into its stream's queue; false at the end.
    bool readPacket()
    {
        if (endOfInput) return false;
        if (ff::av_read_frame(format, packet) < 0) {
            endOfInput = true;
            return false;
        }
        source.packetRead(packet->size);
        Stream* s = packet->stream_index == video.index   ? &video
                    : packet->stream_index == audio.index ? &audio
                                                          : nullptr;
        if (s && s->codec) {
            AVPacket* kept = ff::av_packet_alloc();
            if (kept) {
                ff::av_packet_move_ref(kept, packet);
                s->queue.push_back(kept);
                if (s->queue.size() > s->maxQueued) {
                    ff::av_packet_free(&s->queue.front());
                    s->queue.pop_front();
                }
            }
        }
        ff::av_packet_unref(packet);
        return true;
    }

    // The next decoded frame of a stream into `frame`; false at its end.
    bool receive(Stream& s)
    {
        if (!s.codec || s.ended) return false;
        int bad = 0;
        for (int reads = 0; reads < kMaxReadsPerCall;) {
            const int r = ff::avcodec_receive_frame(s.codec, frame);
            if (r == 0) return true;
            if (r != AVERROR(EAGAIN)) break;
            if (!s.queue.empty()) {
                AVPacket* p = s.queue.front();
                s.queue.pop_front();
                const int sent = ff::avcodec_send_packet(s.codec, p);
                ff::av_packet_free(&p);
                bad = sent < 0 ? bad + 1 : 0;
                if (bad > kMaxBadPackets) break;
                continue;
            }
            if (s.flushed) break;
            if (!readPacket()) {
                ff::avcodec_send_packet(s.codec, nullptr);
                s.flushed = true;
            }
            ++reads;
        }
        s.ended = true;
        return false;
    }

    long long toMs(const Stream& s, std::int64_t pts) const
    {
        return ff::av_rescale_q(pts - s.startTime, s.timeBase, AVRational{1, 1000});
    }
};

ClipReader::ClipReader() = default;
ClipReader::~ClipReader() = default;

bool ClipReader::loadLibraryStep()
{
    if (ff::tried) return false;
    LibraryPreparation& p = libraryPreparation();
    if (!p.listed) {
        p.listed = true;
        std::vector<std::string> names;
        for (const ff::Library& l : ff::kLibraries) names.push_back(l.soname);
        p.order = osp::detail::libraryLoadOrder(names);
        p.next = 0;
        return !p.order.empty();
    }
    // Each stays loaded for the process's life, as the libraries that need it do.
    if (p.next < p.order.size()) dlopen(p.order[p.next++].c_str(), RTLD_NOW | RTLD_LOCAL);
    return p.next < p.order.size();
}

void ClipReader::resetLibraryPreparation() { libraryPreparation() = LibraryPreparation(); }

bool ClipReader::open(const std::string& hostPath)
{
    m_impl = std::make_unique<Impl>();
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f) {
        m_impl.reset();
        m_message = "cannot open " + hostPath;
        return false;
    }
    m_impl->source.file = f;
    if (std::fseek(f, 0, SEEK_END) == 0) m_impl->source.size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return start();
}

bool ClipReader::openMemory(const std::uint8_t* data, std::size_t size)
{
    m_impl = std::make_unique<Impl>();
    m_impl->source.data = data;
    m_impl->source.size = static_cast<std::int64_t>(size);
    return start();
}

bool ClipReader::start()
{
    Impl& c = *m_impl;
    auto fail = [&](const char* why) {
        m_message = why;
        m_impl.reset();
        return false;
    };
    if (!setUpLibraries()) return fail("the media libraries could not be loaded");
    auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(kIoBufferSize));
    if (!buffer) return fail("out of memory");
    c.io = ff::avio_alloc_context(buffer, kIoBufferSize, 0, &c.source, &Source::read, nullptr, &Source::seek);
    c.format = ff::avformat_alloc_context();
    c.frame = ff::av_frame_alloc();
    c.packet = ff::av_packet_alloc();
    if (!c.io || !c.format || !c.frame || !c.packet) {
        if (!c.io) ff::av_free(buffer);
        return fail("out of memory");
    }
    c.format->pb = c.io;
    c.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    c.format->io_open = refuseOpen;
    AVDictionary* options = nullptr;
    ff::av_dict_set(&options, "probesize", "1048576", 0);
    ff::av_dict_set(&options, "analyzeduration", "2000000", 0);
    // A concatenation list opens the files it names in a context of its own, past
    // io_open; that context inherits this list, which names no protocol at all.
    ff::av_dict_set(&options, "protocol_whitelist", "none", 0);
    const int r = ff::avformat_open_input(&c.format, nullptr, nullptr, &options);
    ff::av_dict_free(&options);
    if (r < 0) return fail("not a media clip");  // the context was freed by the failed open
    if (ff::avformat_find_stream_info(c.format, nullptr) < 0) return fail("no stream information");
    const bool hasVideo = c.openStream(c.video, AVMEDIA_TYPE_VIDEO);
    bool hasAudio = c.openStream(c.audio, AVMEDIA_TYPE_AUDIO);
    if (hasAudio &&
        !c.openAudioConverter(c.audio.codec->ch_layout, c.audio.codec->sample_rate, c.audio.codec->sample_fmt)) {
        ff::avcodec_free_context(&c.audio.codec);
        c.audio.index = -1;
        hasAudio = false;
    }
    if (!hasVideo && !hasAudio) return fail("no video or sound stream that decodes");
    // Opening reads ahead a bounded amount of its own; the count starts with playing.
    c.source.sincePacket = 0;
    m_message.clear();
    return true;
}

bool ClipReader::hasVideo() const { return m_impl && m_impl->video.codec; }
bool ClipReader::hasAudio() const { return m_impl && m_impl->audio.codec; }
int ClipReader::width() const { return hasVideo() ? m_impl->video.codec->width : 0; }
int ClipReader::height() const { return hasVideo() ? m_impl->video.codec->height : 0; }

long long ClipReader::durationMs() const
{
    if (!m_impl || m_impl->format->duration == AV_NOPTS_VALUE || m_impl->format->duration < 0) return 0;
    return ff::av_rescale(m_impl->format->duration, 1000, AV_TIME_BASE);
}

std::int64_t ClipReader::bytesRead() const { return m_impl ? m_impl->source.total : 0; }

bool ClipReader::stalled() const { return m_impl && m_impl->source.stalled; }

std::string ClipReader::fault() const { return m_impl ? m_impl->fault : std::string(); }

long long ClipReader::frameMs() const { return m_impl ? m_impl->frameStepMs : 40; }

bool ClipReader::nextVideoFrame(std::uint16_t* pixels, int width, int height, int pitch, long long& timeMs)
{
    if (!hasVideo() || !pixels || width <= 0 || height <= 0 || pitch < 2 * width) return false;
    Impl& c = *m_impl;
    while (c.receive(c.video)) {
        AVFrame* f = c.frame;
        // The scaler is set up again whenever a picture's size or format differs
        // from the one before (the cached context compares them).
        const bool usable = f->width > 0 && f->height > 0 && f->width <= kMaxSide && f->height <= kMaxSide;
        if (usable) {
            c.sws = ff::sws_getCachedContext(c.sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), width,
                                             height, AV_PIX_FMT_RGB565LE, SWS_BILINEAR, nullptr, nullptr, nullptr);
        }
        if (!usable || !c.sws) {
            ff::av_frame_unref(f);
            c.stop("its pictures change to a size or format that cannot be scaled");
            return false;
        }
        std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
        int strides[4] = {pitch, 0, 0, 0};
        ff::sws_scale(c.sws, f->data, f->linesize, 0, f->height, planes, strides);
        const std::int64_t pts = f->best_effort_timestamp;
        const long long ms = pts == AV_NOPTS_VALUE ? c.lastVideoMs + c.frameStepMs : c.toMs(c.video, pts);
        // Times never go back, so the player's schedule always moves on.
        timeMs = ms > c.lastVideoMs ? ms : c.lastVideoMs + 1;
        c.lastVideoMs = timeMs;
        ff::av_frame_unref(f);
        return true;
    }
    return false;
}

bool ClipReader::decodeAudio(std::vector<std::int16_t>& out, std::size_t samples)
{
    if (!hasAudio()) return false;
    Impl& c = *m_impl;
    while (out.size() < samples) {
        if (!c.receive(c.audio)) {
            if (!c.swrFlushed) {
                c.swrFlushed = true;
                c.drainAudioConverter(out);
            }
            return false;
        }
        AVFrame* f = c.frame;
        if (!c.convertsAs(f)) {
            // The sound of the frames before comes out whole, then the converter
            // takes the new layout, rate or format.
            c.drainAudioConverter(out);
            if (!c.openAudioConverter(f->ch_layout, f->sample_rate, f->format)) {
                ff::av_frame_unref(f);
                c.swrFlushed = true;
                c.stop("its sound changes to a form that cannot be converted");
                return false;
            }
        }
        const int room = ff::swr_get_out_samples(c.swr, f->nb_samples);
        if (room > 0) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(room));
            std::uint8_t* o[1] = {reinterpret_cast<std::uint8_t*>(out.data() + at)};
            const int n =
                ff::swr_convert(c.swr, o, room, const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
            out.resize(at + static_cast<std::size_t>(n > 0 ? n : 0));
        }
        ff::av_frame_unref(f);
    }
    return true;
}

bool ClipReader::seek(long long ms)
{
    if (!m_impl) return false;
    Impl& c = *m_impl;
    // A seek starts a new count (and a seek that reads through zeros is held to it).
    c.source.sincePacket = 0;
    c.source.stalled = false;
    if (ff::av_seek_frame(c.format, -1, ff::av_rescale(ms < 0 ? 0 : ms, AV_TIME_BASE, 1000), AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    for (Stream* s : {&c.video, &c.audio}) {
        s->clear();
        s->flushed = false;
        s->ended = false;
        if (s->codec) ff::avcodec_flush_buffers(s->codec);
    }
    c.endOfInput = false;
    c.source.sincePacket = 0;
    c.lastVideoMs = -1;
    if (c.swr) {
        ff::swr_close(c.swr);
        ff::swr_init(c.swr);
    }
    c.swrFlushed = false;
    return true;
}

}  // namespace media
}  // namespace osp
