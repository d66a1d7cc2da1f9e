// The one model of a "look": the GL state that picks the program a software rasteriser of
// fixed-function GL ES builds for a draw, read from the state the recorder follows. The
// warm-ups (the Flash renderer's, the scene's) draw each look ahead so that no frame a
// player waits on builds one; their tests follow every draw through LookTracker and hold
// the warm-ups to this model. Part of osp_testing, like the recorder.
#pragma once

#include "osp/GlRecorder.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace osp::gl {

// The look of a draw of primitive `mode` in the recorder's present state, as text that
// names each part: the primitive's kind; the vertex, colour and per-unit coordinate arrays'
// sizes and types; blend, alpha test, depth, stencil and fog; the colour write mask; the
// shading; cull face (with the front face), scissor and polygon offset; the lighting (only
// when on: which lights, colour material, normalisation); normals and point sprites; and per
// enabled texture unit the image's kind and format, whether each of its sides is a power of
// two, the environment (its combiner when it combines), filters and wraps, and whether its
// matrix moves the coordinates. Colours, matrices, sizes of the same kind and the geometry
// are left out: they are the program's inputs, not what it is built for.
std::string lookOf(const Recorder& rec, GLenum mode);

// Follows every draw made through the recorder (as its observer, from construction to
// destruction) and keeps the looks drawn. It makes the recorder announce npot textures
// (GL_OES_texture_npot), as the rasteriser does, so that a driver made after it keeps a
// picture's sides as they are on the rasteriser rather than padding them as for the
// recorder's phone GPU.
class LookTracker {
public:
    explicit LookTracker(Recorder& rec);
    ~LookTracker();
    LookTracker(const LookTracker&) = delete;
    LookTracker& operator=(const LookTracker&) = delete;

    // Looks drawn from now on that were never drawn before are listed in fresh().
    void startListing() { listing_ = true; }
    // The number of looks first drawn since the last call.
    size_t takeNew();
    // Every look drawn (first or again) since the last call.
    std::set<std::string> takeDrawn();
    const std::vector<std::string>& fresh() const { return fresh_; }
    size_t seen() const { return seen_.size(); }

private:
    Recorder& rec_;
    std::set<std::string> seen_, drawn_;
    std::vector<std::string> fresh_;
    bool listing_ = false;
    size_t taken_ = 0;
};

// Looks one a line, for a failure's message.
std::string listed(const std::vector<std::string>& looks);

}  // namespace osp::gl
