// Reading a media clip (a video file with its sound) for the platform's media player,
// with FFmpeg's libraries: video frames scaled into a 16-bit picture, and the sound
// as 22050 Hz mono 16-bit samples. Part of the platform layer; public so that the
// fuzz target can reach it.
//
// What a clip may cost is bounded: pictures larger than 4096 on a side are refused,
// each call reads at most a fixed number of packets, packets waiting for the
// other stream are capped (the oldest are dropped), and a clip whose file yields no
// packet over many megabytes (a long tail of zeros) ends there. A damaged clip ends
// early; it never takes the caller down. Each decoded frame's sound (channels, rate,
// sample format) and picture (size, format) are checked against what its converter
// was set up for, and the converter is set up again when they change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace osp {
namespace media {

class ClipReader {
public:
    static constexpr int kAudioRate = 22050;

    ClipReader();
    ~ClipReader();

    // FFmpeg's libraries are loaded when the first clip opens, all at once: a hundred
    // or more, some hundreds of milliseconds of CPU. Called ahead of that, this loads
    // them one a call instead, each after the libraries it needs (the first call only
    // lists them); true while a call remains. Once a clip has opened in this process,
    // in any run, the libraries are loaded: it does nothing and answers false.
    static bool loadLibraryStep();
    // Forgets what loadLibraryStep and the first open did, for a new run of the
    // platform: its first clip sets the libraries up again (and says how many it
    // still loaded). The libraries stay loaded, so only in a process that has opened
    // no clip yet do the steps start again from the list.
    static void resetLibraryPreparation();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens a file by its host path, or bytes in memory (which must outlive the
    // reader). False, with message(), when it is not a clip this reader can play:
    // no video and no audio stream that decodes, or a picture too large.
    bool open(const std::string& hostPath);
    bool openMemory(const std::uint8_t* data, std::size_t size);
    const std::string& message() const { return m_message; }

    bool hasVideo() const;
    bool hasAudio() const;
    int width() const;
    int height() const;
    // 0 when the clip does not say.
    long long durationMs() const;
    // How long one picture stays (from the frame rate; 40 when the clip does not say).
    long long frameMs() const;

    // Decodes the next video frame into a width x height picture of R5G6B5 words
    // (pitch in bytes), scaled from the clip's own size; its time in ms since the
    // start. False at the end of the video or when it cannot go on.
    bool nextVideoFrame(std::uint16_t* pixels, int width, int height, int pitch, long long& timeMs);
    // Appends decoded sound until at least `samples` samples wait in out or the
    // sound ends; answers false once it has ended.
    bool decodeAudio(std::vector<std::int16_t>& out, std::size_t samples);
    // Back to the first frame (ms 0) or to the frame at or before ms.
    bool seek(long long ms);

    // Bytes of the clip read so far, and whether it ended because its file yielded
    // no packet for too long (until the next seek).
    std::int64_t bytesRead() const;
    bool stalled() const;
    // Why the clip ended before its file did when its content stopped it (its sound
    // or pictures changed to a form that cannot be converted); empty otherwise.
    std::string fault() const;

    struct Impl;

private:
    bool start();
    std::unique_ptr<Impl> m_impl;
    std::string m_message;
};

}  // namespace media
}  // namespace osp
