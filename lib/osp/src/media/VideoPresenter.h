// Shows the media player's pictures on the screen: the picture scaled over the
// whole surface of the current EGL context, the shown controls of the frame's
// current form drawn over it, then presented (so the host counts the frame and
// takes its screenshots). It draws with a GL ES context of its own on the same
// surface and makes the application's context current again afterwards, so the
// application's GL state is never touched. Internal to the platform layer.
#pragma once

#include "osp/Ui.h"

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

namespace osp {
namespace detail {

class VideoPresenter {
public:
    VideoPresenter() = default;
    ~VideoPresenter();
    VideoPresenter(const VideoPresenter&) = delete;
    VideoPresenter& operator=(const VideoPresenter&) = delete;

    // picture: width x height R5G6B5 words, rows pitch bytes apart, top row first.
    // form may be null. False when no surface is current (nothing is shown).
    bool present(const std::uint16_t* picture, int width, int height, int pitch, const Osp::Ui::Controls::Form* form);
    // Readies the presenter for pictures of width x height ahead of the first, a step
    // a call: its context and texture, then a picture (first with colour writes off)
    // and a control drawn into a corner of the current surface and cleared away, so
    // that the rasteriser builds their programs before a picture is due. True while a
    // step remains; false at once without a current surface. The caller's context is
    // current again after each step.
    bool prepareStep(int width, int height);

private:
    void release();
    // Makes the presenter's context current on the current surface (made on first
    // use), with the view and state it draws in and the surface cleared; answers
    // what was current before. False when no surface is current or no context can be made.
    bool begin(EGLDisplay& display, EGLSurface& surface, EGLContext& previous);
    // The picture's texture, large enough for width x height, bound.
    void bindTexture(int width, int height);
    // The bound texture's width x height corner over the surface's top left
    // coverWidth x coverHeight pixels.
    void drawPicture(int width, int height, int coverWidth, int coverHeight);
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    unsigned m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    // Steps of prepareStep done: the context, the picture drawn with colour writes off,
    // the picture, a control.
    static constexpr int kPrepareSteps = 4;
    int m_prepared = 0;
    std::vector<std::uint16_t> m_rows;
};

// Shows the paused media player's picture again, with the form's controls as they
// are now (a control was shown or hidden).
void redrawMedia();

// After each presented frame, one step of readying the players made since: first
// the presenter of each player with a picture buffer that has not opened a clip yet
// (its context, the looks it draws), then FFmpeg's libraries, one a step, so that a
// clip's first picture does not wait for them. Its cost counts in the next frame.
void prepareMedia();
// Forgets the players waiting to be readied and what the libraries' steps and the
// first clip did (a new run of the platform, as in a fresh process).
void resetMediaPreparation();

}  // namespace detail
}  // namespace osp
