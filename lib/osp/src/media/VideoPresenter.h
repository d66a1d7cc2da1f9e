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

private:
    void release();
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    unsigned m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    std::vector<std::uint16_t> m_rows;
};

// Shows the paused media player's picture again, with the form's controls as they
// are now (a control was shown or hidden).
void redrawMedia();

}  // namespace detail
}  // namespace osp
