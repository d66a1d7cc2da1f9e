// Writes the intro video: AVI with MPEG-4 part 2 video and 16-bit PCM sound (22050 Hz
// mono), made with libavcodec's own encoders. The file is replaced whole
// (osp/AtomicFile.h).
//
//   make_intro_clip OUT.avi [SECONDS]     (default 3, at most 60)
// A test clip, 320x240 at 10 frames a second: each second has its own colour (red, green, blue, then white,
// and round again) with a white square moving along the top; the sound is a 440 Hz
// tone at half scale.
//
//   make_intro_clip OUT.avi --frames DIR [--crop X Y W H] [--fade N] [--title PICTURE SECONDS]
//                   [--sound RAW]
// The PNG (or binary PPM) files of DIR in name order (at least one, at most 900), each cropped to the
// rectangle given (default the whole picture) and scaled to fit the screen's 800x480
// (its shape kept, black bars round a crop of another shape), one a frame at 25 frames
// a second; the sound is a jet's roar (seeded noise, low-passed) that swells and fades
// over the clip. Every picture must have the size of the first.
// The files whose names share what comes before their first "-" are one shot. With
// --fade N each shot after the first overlaps the one before by N frames, the two
// cross-faded, and the clip fades in from black over its first N frames and out to
// black over its last N (a shot must be longer than two fades). With --title the
// picture (scaled whole to fit) closes the clip for SECONDS (at most 10), cross-faded
// in from the last shot. With --sound the clip's sound is that file's samples (raw
// signed 16-bit little-endian, mono, 22050 Hz; cut, or padded with silence, to the
// clip's length; tools/intro_sound.py makes it). The clip's length is printed.
#include "osp/AtomicFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

const int kWidth = 320;
const int kHeight = 240;
// The frames' clip is the screen's size, at the rate a player expects of a video.
const int kFramesWidth = 800;
const int kFramesHeight = 480;
const int kFramesFps = 25;
const int kMaxFrames = 900;
const int kFps = 10;
const int kRate = 22050;

// Writes the muxer's output through an AtomicFile, seeks included.
struct Sink
{
    osp::AtomicFile file;
    std::uint64_t pos = 0;

    static int write(void* opaque, std::uint8_t* buf, int n)
    {
        auto* s = static_cast<Sink*>(opaque);
        std::size_t done = 0;
        const std::size_t len = static_cast<std::size_t>(n);
        if (s->pos < s->file.size()) {
            const std::size_t over = static_cast<std::size_t>(std::min<std::uint64_t>(s->file.size() - s->pos, len));
            if (!s->file.writeAt(s->pos, buf, over))
                return AVERROR(EIO);
            done = over;
        }
        if (done < len && !s->file.write(buf + done, len - done))
            return AVERROR(EIO);
        s->pos += len;
        return n;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* s = static_cast<Sink*>(opaque);
        if (whence & AVSEEK_SIZE)
            return static_cast<std::int64_t>(s->file.size());
        whence &= ~AVSEEK_FORCE;
        std::int64_t target = offset;
        if (whence == SEEK_CUR)
            target += static_cast<std::int64_t>(s->pos);
        else if (whence == SEEK_END)
            target += static_cast<std::int64_t>(s->file.size());
        if (target < 0 || static_cast<std::uint64_t>(target) > s->file.size())
            return -1;
        s->pos = static_cast<std::uint64_t>(target);
        return target;
    }
};

void rgbToYuv(int r, int g, int b, int& y, int& u, int& v)
{
    y = (66 * r + 129 * g + 25 * b + 128) / 256 + 16;
    u = (-38 * r - 74 * g + 112 * b + 128) / 256 + 128;
    v = (112 * r - 94 * g - 18 * b + 128) / 256 + 128;
}

void paint(AVFrame* f, int index)
{
    static const int colours[4][3] = {{220, 20, 20}, {20, 200, 20}, {20, 20, 220}, {235, 235, 235}};
    const int* c = colours[(index / kFps) % 4];
    int y, u, v;
    rgbToYuv(c[0], c[1], c[2], y, u, v);
    for (int row = 0; row < kHeight; ++row)
        std::memset(f->data[0] + row * f->linesize[0], y, kWidth);
    for (int row = 0; row < kHeight / 2; ++row) {
        std::memset(f->data[1] + row * f->linesize[1], u, kWidth / 2);
        std::memset(f->data[2] + row * f->linesize[2], v, kWidth / 2);
    }
    // The moving square, 32 pixels, along the top.
    const int x0 = (index * 16) % (kWidth - 32);
    for (int row = 8; row < 40; ++row)
        std::memset(f->data[0] + row * f->linesize[0] + x0, 235, 32);
    for (int row = 4; row < 20; ++row) {
        std::memset(f->data[1] + row * f->linesize[1] + x0 / 2, 128, 16);
        std::memset(f->data[2] + row * f->linesize[2] + x0 / 2, 128, 16);
    }
}

bool drain(AVCodecContext* c, AVStream* st, AVFormatContext* oc, AVPacket* pkt)
{
    for (;;) {
        const int r = avcodec_receive_packet(c, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        av_packet_rescale_ts(pkt, c->time_base, st->time_base);
        pkt->stream_index = st->index;
        if (av_interleaved_write_frame(oc, pkt) < 0)
            return false;
    }
}

int fail(const char* what)
{
    std::fprintf(stderr, "make_intro_clip: %s\n", what);
    return 1;
}

// The pictures of the frames mode: PNG or PPM files decoded by libavcodec, cropped by
// offsetting the source rows, scaled and converted by libswscale.
struct Frames
{
    std::vector<std::string> files;
    int crop[4] = {0, 0, 0, 0}; // x, y, width, height; a width of 0 takes the whole picture
    int width = 0, height = 0;  // of the first picture; every other must match
    SwsContext* sws = nullptr;
    std::string error;

    ~Frames() { sws_freeContext(sws); }

    bool list(const std::string& dir)
    {
        DIR* d = opendir(dir.c_str());
        if (!d) {
            error = "cannot read the folder " + dir;
            return false;
        }
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 &&
                (name.compare(name.size() - 4, 4, ".png") == 0 || name.compare(name.size() - 4, 4, ".ppm") == 0))
                files.push_back(dir + "/" + name);
        }
        closedir(d);
        std::sort(files.begin(), files.end());
        if (files.empty() || files.size() > static_cast<std::size_t>(kMaxFrames)) {
            error = "the folder " + dir + " must hold 1 to " + std::to_string(kMaxFrames) + " PNG or PPM files";
            return false;
        }
        return true;
    }

    bool decode(const std::string& file, AVFrame* out)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool ppm = file.size() > 4 && file.compare(file.size() - 4, 4, ".ppm") == 0;
        const AVCodec* codec = avcodec_find_decoder(ppm ? AV_CODEC_ID_PPM : AV_CODEC_ID_PNG);
        AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
        AVPacket* pkt = av_packet_alloc();
        bool ok = c && pkt && !bytes.empty() && avcodec_open2(c, codec, nullptr) >= 0 &&
                  av_new_packet(pkt, static_cast<int>(bytes.size())) >= 0;
        if (ok) {
            std::memcpy(pkt->data, bytes.data(), bytes.size());
            ok = avcodec_send_packet(c, pkt) >= 0 && avcodec_receive_frame(c, out) >= 0;
        }
        av_packet_free(&pkt);
        avcodec_free_context(&c);
        if (!ok)
            error = "cannot read the picture " + file;
        return ok;
    }

    // Fills f (the clip's size, YUV 4:2:0) from picture i.
    bool paint(AVFrame* f, int i)
    {
        AVFrame* pic = av_frame_alloc();
        bool ok = decode(files[static_cast<std::size_t>(i)], pic);
        if (ok && i == 0 && width == 0) {
            width = pic->width;
            height = pic->height;
            if (crop[2] == 0) {
                crop[2] = width;
                crop[3] = height;
            }
            if (crop[0] + crop[2] > width || crop[1] + crop[3] > height) {
                error = "the crop lies outside the " + std::to_string(width) + "x" + std::to_string(height) +
                        " picture of " + files[0];
                ok = false;
            }
        }
        if (ok && (pic->width != width || pic->height != height)) {
            error = files[static_cast<std::size_t>(i)] + " is not the size of " + files[0];
            ok = false;
        }
        ok = ok && fit(f, pic, crop, files[static_cast<std::size_t>(i)]);
        av_frame_free(&pic);
        return ok;
    }

    // Fills f with a picture file scaled whole to fit (the title card).
    bool paintWhole(AVFrame* f, const std::string& file)
    {
        AVFrame* pic = av_frame_alloc();
        bool ok = decode(file, pic);
        const int whole[4] = {0, 0, ok ? pic->width : 0, ok ? pic->height : 0};
        ok = ok && fit(f, pic, whole, file);
        av_frame_free(&pic);
        return ok;
    }

    // The rectangle `crop` of the decoded picture into f, as large as fits.
    bool fit(AVFrame* f, AVFrame* pic, const int* crop, const std::string& file)
    {
        bool ok = true;
        const auto format = static_cast<AVPixelFormat>(pic->format);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
        const int bits = desc ? av_get_bits_per_pixel(desc) : 0;
        if (!desc || (desc->flags & AV_PIX_FMT_FLAG_PLANAR) || bits % 8 != 0 || bits == 0) {
            error = "the pixels of " + file + " cannot be cropped";
            ok = false;
        }
        if (ok) {
            // The crop as large as fits, its shape kept, centred on black (even
            // sizes and offsets: the colour planes are half size).
            const double k = std::min(double(kFramesWidth) / crop[2], double(kFramesHeight) / crop[3]);
            const int w = std::max(2, std::min(kFramesWidth, int(crop[2] * k + 0.5) & ~1));
            const int h = std::max(2, std::min(kFramesHeight, int(crop[3] * k + 0.5) & ~1));
            const int x = ((kFramesWidth - w) / 2) & ~1, y = ((kFramesHeight - h) / 2) & ~1;
            for (int row = 0; row < kFramesHeight; ++row)
                std::memset(f->data[0] + std::ptrdiff_t(row) * f->linesize[0], 16, kFramesWidth);
            for (int plane = 1; plane < 3; ++plane)
                for (int row = 0; row < kFramesHeight / 2; ++row)
                    std::memset(f->data[plane] + std::ptrdiff_t(row) * f->linesize[plane], 128, kFramesWidth / 2);
            sws = sws_getCachedContext(sws, crop[2], crop[3], format, w, h, AV_PIX_FMT_YUV420P,
                                       SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            const std::uint8_t* src[4] = {pic->data[0] + static_cast<std::ptrdiff_t>(crop[1]) * pic->linesize[0] +
                                              crop[0] * (bits / 8),
                                          pic->data[1], pic->data[2], pic->data[3]};
            std::uint8_t* dst[4] = {f->data[0] + std::ptrdiff_t(y) * f->linesize[0] + x,
                                    f->data[1] + std::ptrdiff_t(y / 2) * f->linesize[1] + x / 2,
                                    f->data[2] + std::ptrdiff_t(y / 2) * f->linesize[2] + x / 2, nullptr};
            ok = sws && sws_scale(sws, src, pic->linesize, 0, crop[3], dst, f->linesize) == h;
            if (!ok)
                error = "cannot scale " + file;
        }
        return ok;
    }
};

// The shots of the frames mode: runs of files whose names share what comes
// before their first "-" (the first file and the count of each).
std::vector<std::pair<int, int>> shotsOf(const std::vector<std::string>& files)
{
    std::vector<std::pair<int, int>> shots;
    std::string last;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i].substr(files[i].find_last_of('/') + 1);
        const std::string prefix = name.substr(0, name.find('-'));
        if (shots.empty() || prefix != last)
            shots.emplace_back(static_cast<int>(i), 0);
        ++shots.back().second;
        last = prefix;
    }
    return shots;
}

// out = out * (1 - k) + in * k, plane by plane (black is 16 for luma, 128 for
// colour: a null `in` fades toward black).
void blend(AVFrame* out, const AVFrame* in, double k, int width, int height)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? width / 2 : width, h = plane ? height / 2 : height;
        const int black = plane ? 128 : 16;
        for (int row = 0; row < h; ++row) {
            std::uint8_t* o = out->data[plane] + std::ptrdiff_t(row) * out->linesize[plane];
            const std::uint8_t* p = in ? in->data[plane] + std::ptrdiff_t(row) * in->linesize[plane] : nullptr;
            for (int x = 0; x < w; ++x)
                o[x] = static_cast<std::uint8_t>(std::lround(o[x] * (1.0 - k) + (p ? p[x] : black) * k));
        }
    }
}

// A jet's roar: white noise from a fixed seed through two one-pole low-passes,
// swelling to its loudest halfway through the clip and fading by its end.
struct Roar
{
    std::uint32_t seed = 12345;
    double a = 0, b = 0;
    std::int16_t next(long long sample, long long total)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        a += 0.12 * (noise - a);
        b += 0.12 * (a - b);
        const double s = std::sin(M_PI * static_cast<double>(sample) / static_cast<double>(total));
        return static_cast<std::int16_t>(std::clamp(3.0 * 16384.0 * s * s * b, -32000.0, 32000.0));
    }
};

} // namespace

// A whole number argument within [low, high], or false.
bool number(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && !*end && value >= low && value <= high;
}

int main(int argc, char** argv)
{
    const char* usage = "usage: make_intro_clip OUT.avi [SECONDS] | OUT.avi --frames DIR [--crop X Y W H] [--fade N] "
                        "[--title PICTURE SECONDS] [--sound RAW]";
    if (argc < 2)
        return fail(usage);
    int seconds = 3;
    Frames frames;
    int fade = 0;
    std::string title;
    int titleFrames = 0;
    std::vector<std::int16_t> sound;
    bool ownSound = false;
    const bool fromFrames = argc >= 3 && std::strcmp(argv[2], "--frames") == 0;
    if (fromFrames) {
        if (argc < 4)
            return fail(usage);
        for (int a = 4; a < argc;) {
            const std::string option = argv[a];
            long v = 0;
            if (option == "--crop" && a + 4 < argc) {
                for (int k = 0; k < 4; ++k) {
                    if (!number(argv[a + 1 + k], k < 2 ? 0 : 1, 100000, v))
                        return fail("--crop needs X Y W H: whole numbers, the width and height at least 1");
                    frames.crop[k] = static_cast<int>(v);
                }
                a += 5;
            } else if (option == "--fade" && a + 1 < argc) {
                if (!number(argv[a + 1], 0, 100, v))
                    return fail("--fade needs a number of frames, 0 to 100");
                fade = static_cast<int>(v);
                a += 2;
            } else if (option == "--title" && a + 2 < argc) {
                if (!number(argv[a + 2], 1, 10, v))
                    return fail("--title needs a picture and its seconds, 1 to 10");
                title = argv[a + 1];
                titleFrames = static_cast<int>(v) * kFramesFps;
                a += 3;
            } else if (option == "--sound" && a + 1 < argc) {
                std::ifstream in(argv[a + 1], std::ios::binary);
                const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (!in.good() && !in.eof())
                    return fail("cannot read the sound file");
                sound.resize(bytes.size() / 2);
                for (std::size_t k = 0; k < sound.size(); ++k)
                    sound[k] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * k]) |
                                                         (static_cast<std::uint8_t>(bytes[2 * k + 1]) << 8));
                ownSound = true;
                a += 2;
            } else {
                return fail(usage);
            }
        }
        if (!frames.list(argv[3]))
            return fail(frames.error.c_str());
    } else {
        if (argc > 3)
            return fail(usage);
        seconds = argc == 3 ? std::atoi(argv[2]) : 3;
        if (seconds < 1 || seconds > 60)
            return fail("SECONDS must be 1 to 60");
    }
    // The clip's timeline: each shot's first frame on it, the title card's.
    const std::vector<std::pair<int, int>> shots =
        fromFrames ? shotsOf(frames.files) : std::vector<std::pair<int, int>>();
    std::vector<int> starts;
    int at = 0;
    for (const std::pair<int, int>& shot : shots) {
        if (shot.second <= 2 * fade)
            return fail("each shot must be longer than two fades");
        starts.push_back(at);
        at += shot.second - fade;
    }
    const int titleStart = at;
    const int clipFrames = titleFrames ? at + titleFrames : at + fade;
    const int width = fromFrames ? kFramesWidth : kWidth;
    const int height = fromFrames ? kFramesHeight : kHeight;
    const int fps = fromFrames ? kFramesFps : kFps;
    const int audioChunk = kRate / fps;
    const int count = fromFrames ? clipFrames : seconds * fps;
    av_log_set_level(AV_LOG_ERROR);

    Sink sink;
    std::string message;
    if (!sink.file.open(argv[1]))
        return fail(sink.file.message().c_str());

    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "avi", nullptr) < 0 || !oc)
        return fail("no AVI muxer");
    auto* ioBuffer = static_cast<std::uint8_t*>(av_malloc(32768));
    oc->pb = avio_alloc_context(ioBuffer, 32768, 1, &sink, nullptr, &Sink::write, &Sink::seek);
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!vcodec || !acodec)
        return fail("no MPEG-4 or PCM encoder");
    AVCodecContext* vc = avcodec_alloc_context3(vcodec);
    vc->width = width;
    vc->height = height;
    vc->time_base = AVRational{1, fps};
    vc->framerate = AVRational{fps, 1};
    vc->pix_fmt = AV_PIX_FMT_YUV420P;
    vc->gop_size = fps;
    // The screen-sized clip needs the bits to stay sharp.
    vc->bit_rate = fromFrames ? 2000000 : 300000;
    vc->thread_count = 1;
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVCodecContext* ac = avcodec_alloc_context3(acodec);
    ac->sample_rate = kRate;
    ac->sample_fmt = AV_SAMPLE_FMT_S16;
    ac->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    ac->time_base = AVRational{1, kRate};
    if (avcodec_open2(vc, vcodec, nullptr) < 0 || avcodec_open2(ac, acodec, nullptr) < 0)
        return fail("cannot open the encoders");
    AVStream* vs = avformat_new_stream(oc, nullptr);
    AVStream* as = avformat_new_stream(oc, nullptr);
    avcodec_parameters_from_context(vs->codecpar, vc);
    avcodec_parameters_from_context(as->codecpar, ac);
    vs->time_base = vc->time_base;
    as->time_base = ac->time_base;
    if (avformat_write_header(oc, nullptr) < 0)
        return fail("cannot write the header");

    AVFrame* vf = av_frame_alloc();
    vf->format = vc->pix_fmt;
    vf->width = width;
    vf->height = height;
    av_frame_get_buffer(vf, 0);
    AVFrame* af = av_frame_alloc();
    af->format = AV_SAMPLE_FMT_S16;
    af->nb_samples = audioChunk;
    af->sample_rate = kRate;
    av_channel_layout_copy(&af->ch_layout, &ac->ch_layout);
    av_frame_get_buffer(af, 0);
    AVPacket* pkt = av_packet_alloc();

    AVFrame* other = av_frame_alloc();
    other->format = vc->pix_fmt;
    other->width = width;
    other->height = height;
    av_frame_get_buffer(other, 0);
    // Frame i of the clip: the shots (and the title card) it shows, the one
    // coming in over the one going out by its share of the cross-fade (two at
    // most meet: a shot is longer than two fades), faded from and to black at
    // the clip's ends.
    auto compose = [&](AVFrame* f, int i) {
        bool first = true;
        bool good = true;
        auto add = [&](bool painted, double share) {
            good = good && painted;
            if (!good)
                return;
            if (first)
                av_frame_copy(f, other);
            else
                blend(f, other, share, width, height);
            first = false;
        };
        for (std::size_t k = 0; k < shots.size() && good; ++k) {
            const int local = i - starts[k];
            const int n = shots[k].second;
            if (local < 0 || local >= n)
                continue;
            double share = 1.0;
            if (fade && k > 0 && local < fade)
                share = double(local + 1) / (fade + 1);
            av_frame_make_writable(other);
            add(frames.paint(other, shots[k].first + local), share);
        }
        if (titleFrames && i >= titleStart && good) {
            const int local = i - titleStart;
            const double share = fade && local < fade ? double(local + 1) / (fade + 1) : 1.0;
            av_frame_make_writable(other);
            add(frames.paintWhole(other, title), share);
        }
        if (good && fade && i < fade)
            blend(f, nullptr, 1.0 - double(i + 1) / (fade + 1), width, height);
        if (good && fade && i >= count - fade)
            blend(f, nullptr, 1.0 - double(count - i) / (fade + 1), width, height);
        return good;
    };

    bool ok = true;
    long long sample = 0;
    Roar roar;
    const long long samples = static_cast<long long>(count) * audioChunk;
    for (int i = 0; i < count && ok; ++i) {
        av_frame_make_writable(vf);
        if (fromFrames)
            ok = compose(vf, i);
        else
            paint(vf, i);
        vf->pts = i;
        ok = ok && avcodec_send_frame(vc, vf) >= 0 && drain(vc, vs, oc, pkt);
        av_frame_make_writable(af);
        auto* s = reinterpret_cast<std::int16_t*>(af->data[0]);
        for (int k = 0; k < audioChunk; ++k, ++sample)
            s[k] = ownSound
                       ? (sample < static_cast<long long>(sound.size()) ? sound[static_cast<std::size_t>(sample)] : 0)
                   : fromFrames ? roar.next(sample, samples)
                                : static_cast<std::int16_t>(16384.0 * std::sin(2.0 * M_PI * 440.0 * sample / kRate));
        af->pts = sample - audioChunk;
        ok = ok && avcodec_send_frame(ac, af) >= 0 && drain(ac, as, oc, pkt);
    }
    ok = ok && avcodec_send_frame(vc, nullptr) >= 0 && drain(vc, vs, oc, pkt);
    ok = ok && avcodec_send_frame(ac, nullptr) >= 0 && drain(ac, as, oc, pkt);
    ok = ok && av_write_trailer(oc) >= 0;
    avio_flush(oc->pb);

    av_packet_free(&pkt);
    av_frame_free(&other);
    av_frame_free(&vf);
    av_frame_free(&af);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    av_freep(&oc->pb->buffer);
    avio_context_free(&oc->pb);
    avformat_free_context(oc);
    if (!ok)
        return fail(frames.error.empty() ? "encoding failed" : frames.error.c_str());
    if (!sink.file.commit())
        return fail(sink.file.message().c_str());
    std::printf("make_intro_clip: %d frames, %.2f s\n", count, double(count) / fps);
    return 0;
}
