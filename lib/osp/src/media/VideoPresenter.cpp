// The media player's pictures on the screen, drawn with a GL ES 1.1 context of the
// presenter's own.
#include "VideoPresenter.h"

#include "osp/SglContext.h"
#include "osp/sgl.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstring>

namespace osp {
namespace detail {

namespace {

// Gives the smallest power of two that is not below v: 480 becomes 512, 512 stays 512, and
// anything up to 1 gives 1.
int powerOfTwo(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Takes pixels measured from the top left, as begin() sets the projection. GL_VERTEX_ARRAY must
// already be enabled by the caller. The array may live on the stack because glDrawArrays reads
// client memory before it returns.
void rect(float x, float y, float w, float h, float r, float g, float b)
{
    // Strip order, not outline order: top left, top right, bottom left, bottom right. Going round
    // the outline would leave the two triangles overlapping with a gap.
    const GLfloat v[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    glColor4f(r, g, b, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void triangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
    const GLfloat v[] = {x0, y0, x1, y1, x2, y2};
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// A button's text as a glyph the host can draw without fonts: "||", "|>" and "X".
void glyph(const Osp::Ui::Controls::Button& b, const Osp::Graphics::Rectangle& r)
{
    const std::string text = b.GetText().ToUtf8();
    const float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    const float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    if (text == "||") {
        rect(x + w * 0.3f, y + h * 0.25f, w * 0.12f, h * 0.5f, 1, 1, 1);
        rect(x + w * 0.58f, y + h * 0.25f, w * 0.12f, h * 0.5f, 1, 1, 1);
    } else if (text == "|>") {
        rect(x + w * 0.25f, y + h * 0.25f, w * 0.1f, h * 0.5f, 1, 1, 1);
        triangle(x + w * 0.45f, y + h * 0.25f, x + w * 0.45f, y + h * 0.75f, x + w * 0.78f, y + h * 0.5f);
    } else if (text == "X") {
        // Half a stroke's width. With w = 100 the first stroke runs from 17..33 at the top to
        // 67..83 at the bottom, and the second pass swaps the two ends to cross it.
        const float t = w * 0.08f;
        for (int d = 0; d < 2; ++d) {
            const float x0 = d ? x + w * 0.75f : x + w * 0.25f;
            const float x1 = d ? x + w * 0.25f : x + w * 0.75f;
            const GLfloat v[] = {x0 - t, y + h * 0.25f, x0 + t, y + h * 0.25f,
                                 x1 - t, y + h * 0.75f, x1 + t, y + h * 0.75f};
            glColor4f(1, 1, 1, 1);
            glVertexPointer(2, GL_FLOAT, 0, v);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
}

// Walks the tree depth first and paints in child order. With the depth test off, a later control
// covers an earlier one and a container's children cover the container.
void drawControls(const Osp::Ui::Controls::Container& c)
{
    for (int i = 0; i < c.GetControlCount(); ++i) {
        const Osp::Ui::Control* control = c.GetControl(i);
        // Skipping here also skips whatever a hidden container holds, since the recursion is at
        // the end of the loop body.
        if (!control->GetShowState()) continue;
        const Osp::Graphics::Rectangle r = control->absoluteBounds();
        if (const auto* slider = dynamic_cast<const Osp::Ui::Controls::Slider*>(control)) {
            const float track = static_cast<float>(r.height) * 0.2f;
            rect(static_cast<float>(r.x), static_cast<float>(r.y) + (r.height - track) / 2, static_cast<float>(r.width),
                 track, 0.5f, 0.5f, 0.5f);
            const int span = slider->GetMaxValue() - slider->GetMinValue();
            // The value's place in its range, 0 to 1. An empty range puts the thumb at the left
            // end instead of dividing by zero.
            const float at = span > 0 ? static_cast<float>(slider->GetValue() - slider->GetMinValue()) / span : 0.0f;
            const float thumb = static_cast<float>(r.height) * 0.6f;
            // The thumb's own width is taken off the travel so that it stays within the track at
            // the maximum. For a slider 200 wide and 50 high the thumb is 30, and at half range it
            // starts at 85 and is centred on 100.
            rect(r.x + at * (r.width - thumb), static_cast<float>(r.y) + (r.height - thumb) / 2, thumb, thumb, 1, 1, 1);
        } else if (const auto* button = dynamic_cast<const Osp::Ui::Controls::Button*>(control)) {
            rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                 static_cast<float>(r.height), 0.15f, 0.15f, 0.15f);
            glyph(*button, r);
        }
        if (const auto* inner = dynamic_cast<const Osp::Ui::Controls::Container*>(control)) drawControls(*inner);
    }
}

}  // namespace

VideoPresenter::~VideoPresenter() { release(); }

void VideoPresenter::release()
{
    if (m_context == EGL_NO_CONTEXT) return;
    // The texture goes with the context; the context must not be current.
    if (eglGetCurrentContext() == m_context) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    m_context = EGL_NO_CONTEXT;
    // The old name means nothing in another context. Zero makes bindTexture() create a new texture
    // there.
    m_texture = 0;
    m_textureWidth = 0;
    m_textureHeight = 0;
}

// Borrows the surface that is current on this thread. After true, the presenter's context is
// current and the caller must make previous current again; after false there is nothing to put
// back.
bool VideoPresenter::begin(EGLDisplay& display, EGLSurface& surface, EGLContext& previous)
{
    display = eglGetCurrentDisplay();
    surface = eglGetCurrentSurface(EGL_DRAW);
    previous = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    // A context belongs to one display, so a changed display needs a new one.
    if (m_context != EGL_NO_CONTEXT && display != m_display) release();
    if (m_context == EGL_NO_CONTEXT) {
        EGLint id = 0;
        // The context is made for the surface's own config, because eglMakeCurrent refuses a
        // context and surface that do not match.
        eglQuerySurface(display, surface, EGL_CONFIG_ID, &id);
        m_context = osp::gl::createContextInConfig(display, id, m_config);
        if (m_context == EGL_NO_CONTEXT) return false;
        m_display = display;
    }
    if (!eglMakeCurrent(display, surface, surface, m_context)) return false;

    EGLint sw = 0, sh = 0;
    eglQuerySurface(display, surface, EGL_WIDTH, &sw);
    eglQuerySurface(display, surface, EGL_HEIGHT, &sh);
    m_surfaceWidth = sw;
    m_surfaceHeight = sh;
    glViewport(0, 0, sw, sh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y grows downwards, as in control bounds and picture rows.
    // On an 800 by 480 surface, (0, 0) is the top left corner and (800, 480) the bottom right.
    glOrthof(0, static_cast<GLfloat>(sw), static_cast<GLfloat>(sh), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void VideoPresenter::bindTexture(int width, int height)
{
    // GL ES 1.1 takes power-of-two textures and tight rows.
    if (!m_texture || m_textureWidth < width || m_textureHeight < height) {
        if (m_texture) glDeleteTextures(1, &m_texture);
        glGenTextures(1, &m_texture);
        // The texture is replaced only when a side is too small. A 320 by 240 picture gets 512 by
        // 256, which a 400 by 200 one reuses, while 256 by 300 forces a new 256 by 512.
        m_textureWidth = powerOfTwo(width);
        m_textureHeight = powerOfTwo(height);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // The player's pictures are the surface's size: texel for pixel, nearest is exact.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Only reserves storage. The format and type must agree with the glTexSubImage2D call in
        // present(), which fills in the pixels.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_textureWidth, m_textureHeight, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                     nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
}

void VideoPresenter::drawPicture(int width, int height, int coverWidth, int coverHeight)
{
    // The picture fills only the texture's first corner, so the coordinates stop at its edge: 320
    // of 512 gives 0.625. Using 1 would show the unused remainder.
    const GLfloat u = static_cast<GLfloat>(width) / m_textureWidth;
    const GLfloat v = static_cast<GLfloat>(height) / m_textureHeight;
    const GLfloat sw = static_cast<GLfloat>(coverWidth), sh = static_cast<GLfloat>(coverHeight);
    const GLfloat quad[] = {0, 0, sw, 0, 0, sh, sw, sh};
    const GLfloat uv[] = {0, 0, u, 0, 0, v, u, v};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // Replace takes the texel as it is, so the current colour does not tint the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Texturing goes off again so that the controls' shapes come out in plain colour. The vertex
    // array stays enabled for the caller to disable.
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Pitch is the distance between rows in bytes, not pixels, and may exceed width * 2. A null form
// draws the picture alone.
bool VideoPresenter::present(const std::uint16_t* picture, int width, int height, int pitch,
                             const Osp::Ui::Controls::Form* form)
{
    if (!picture || width <= 0 || height <= 0) return false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext previous = EGL_NO_CONTEXT;
    if (!begin(display, surface, previous)) return false;

    bindTexture(width, height);
    // Rows are packed together here because GL ES 1.1 has no unpack row length to skip the
    // padding.
    m_rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        std::memcpy(&m_rows[static_cast<std::size_t>(row) * width],
                    reinterpret_cast<const unsigned char*>(picture) + static_cast<std::size_t>(row) * pitch,
                    static_cast<std::size_t>(width) * 2);
    // Packed rows are only 2-byte aligned. At the default of 4, a row 3 pixels wide would be read
    // as 8 bytes instead of 6, and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, m_rows.data());
    drawPicture(width, height, m_surfaceWidth, m_surfaceHeight);
    if (form) {
        glEnableClientState(GL_VERTEX_ARRAY);
        drawControls(*form);
    }
    glDisableClientState(GL_VERTEX_ARRAY);

    sglSwapBuffers(display, surface);
    // Without this the caller's next GL calls would land in the presenter's context.
    eglMakeCurrent(display, surface, surface, previous);
    return true;
}

// Does one piece of the warm-up per call and returns true while more remain. m_prepared holds the
// next step: 0 makes the objects, 1 and 2 draw the picture, later ones draw plain colour. Nothing
// is swapped to the screen.
bool VideoPresenter::prepareStep(int width, int height)
{
    if (m_prepared >= kPrepareSteps || width <= 0 || height <= 0) return false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext previous = EGL_NO_CONTEXT;
    if (m_prepared == 0) {
        // The context and the picture's texture: making them costs a step of their own.
        const bool made = begin(display, surface, previous);
        if (made) {
            bindTexture(width, height);
            eglMakeCurrent(display, surface, surface, previous);
        }
        // A failure jumps to the end, so later calls return false at once instead of trying again.
        m_prepared = made ? 1 : kPrepareSteps;
        return made;
    }
    if (!begin(display, surface, previous)) {
        m_prepared = kPrepareSteps;
        return false;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // A corner of a few pixels: the program is what is built, whatever is covered.
    if (m_prepared <= 2) {
        // First with colour writes off: a rasteriser that builds the vertex and the
        // pixel programs apart builds the first (and one that writes nothing) here,
        // the picture's pixel program in the next step.
        if (m_prepared == 1) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        bindTexture(width, height);
        drawPicture(width, height, 2, 2);
        // The mask is context state and would outlive this step. Left off, it would also block the
        // clear below and the pictures present() draws later.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    } else {
        // What the shown controls draw in: plain colour, no texture.
        rect(0, 0, 2, 2, 0.5f, 0.5f, 0.5f);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    // Wipes the test corner from the back buffer before the caller gets the surface back.
    glClear(GL_COLOR_BUFFER_BIT);
    eglMakeCurrent(display, surface, surface, previous);
    return ++m_prepared < kPrepareSteps;
}

}  // namespace detail
}  // namespace osp
