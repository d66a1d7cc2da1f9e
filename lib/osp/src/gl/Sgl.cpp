// The "sgl" EGL entry points over Mesa's EGL.
#include "osp/sgl.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace osp::gl {
namespace {

struct EglHost {
    bool headless = true;
    int width = 800;
    int height = 480;
    EGLenum platform = 0;
    void* nativeDisplay = nullptr;
    EGLNativeWindowType window = 0;
    SwapHook hook = nullptr;
    void* hookUser = nullptr;
    std::string failure;
    EGLint lastError = EGL_SUCCESS;
    bool threadsHeld = false;  // the window's LP_NUM_THREADS=0 is the host's, not the user's
};

EglHost& host()
{
    static EglHost h;
    return h;
}

const char* errorName(EGLint e)
{
    switch (e) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: return "unknown EGL error";
    }
}

// Takes EGL's error for the call just made; a failed call also leaves one line behind.
EGLint settle(bool ok, const char* what)
{
    EGLint e = eglGetError();
    if (ok) {
        e = EGL_SUCCESS;
    } else {
        if (e == EGL_SUCCESS) e = EGL_BAD_PARAMETER;  // the layer refused before EGL was asked
        reportFailure(std::string("EGL: ") + what + " failed: " + eglErrorText(e));
    }
    host().lastError = e;
    return e;
}

bool hasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

EGLDisplay platformDisplay(EGLenum platform, void* native, const char* extension)
{
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(client, extension)) {
        reportFailure(std::string("EGL: this EGL has no ") + extension);
        host().lastError = EGL_BAD_DISPLAY;
        return EGL_NO_DISPLAY;
    }
    auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get) {
        reportFailure("EGL: eglGetPlatformDisplayEXT is missing");
        host().lastError = EGL_BAD_DISPLAY;
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = get(platform, native, nullptr);
    settle(d != EGL_NO_DISPLAY, "eglGetPlatformDisplayEXT");
    return d;
}

// Copies an attribute list; headless, window configurations are asked for as pbuffer ones.
std::vector<EGLint> translateConfigAttributes(const EGLint* list)
{
    std::vector<EGLint> out;
    bool surfaceType = false;
    if (list) {
        for (const EGLint* a = list; a[0] != EGL_NONE; a += 2) {
            EGLint value = a[1];
            if (a[0] == EGL_SURFACE_TYPE) {
                surfaceType = true;
                if (host().headless && value != EGL_DONT_CARE && (value & EGL_WINDOW_BIT))
                    value = (value & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
            }
            out.push_back(a[0]);
            out.push_back(value);
        }
    }
    // EGL's default surface type is the window one.
    if (!surfaceType && host().headless) {
        out.push_back(EGL_SURFACE_TYPE);
        out.push_back(EGL_PBUFFER_BIT);
    }
    out.push_back(EGL_NONE);
    return out;
}

EGLint requested(const EGLint* list, EGLint name)
{
    if (list)
        for (const EGLint* a = list; a[0] != EGL_NONE; a += 2)
            if (a[0] == name) return a[1] == EGL_DONT_CARE ? -1 : a[1];
    return 0;
}

// Mesa names a display's driver (EGL_MESA_query_driver); its software rasteriser is
// "swrast" or "kms_swrast". Without the query the display may be it.
bool maybeSoftwareRasteriser(EGLDisplay d)
{
    using DriverName = const char* (*)(EGLDisplay);
    const auto query = reinterpret_cast<DriverName>(eglGetProcAddress("eglGetDisplayDriverName"));
    const char* driver = query ? query(d) : nullptr;
    return !driver || std::strstr(driver, "swrast") != nullptr;
}

// Mesa unloads its driver at eglTerminate and leaves a few allocations behind; keeping the
// driver mapped until exit lets leak reports name it (and the sanitizer suppressions match).
void pinMesaDrivers()
{
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace

void useSurfacelessEgl(int width, int height)
{
    EglHost& h = host();
    h.headless = true;
    h.width = width > 0 ? width : 800;
    h.height = height > 0 ? height : 480;
    h.platform = 0;
    h.nativeDisplay = nullptr;
    h.window = 0;
}

void useNativeEgl(EGLenum platform, void* nativeDisplay, EGLNativeWindowType window)
{
    EglHost& h = host();
    h.headless = false;
    h.platform = platform;
    h.nativeDisplay = nativeDisplay;
    h.window = window;
}

bool useSdlWindow(void* sdlWindow)
{
    if (!sdlWindow) {
        reportFailure("EGL: no SDL window to draw in");
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) {
        reportFailure(std::string("EGL: cannot read the SDL window's system information: ") + SDL_GetError());
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        useNativeEgl(EGL_PLATFORM_X11_KHR, info.info.x11.display,
                     static_cast<EGLNativeWindowType>(info.info.x11.window));
        return true;
    }
#endif
    reportFailure("EGL: the SDL window is not an X11 window (run under X11 or Xvfb)");
    return false;
}

bool isHeadless() { return host().headless; }

void setSwapHook(SwapHook hook, void* user)
{
    host().hook = hook;
    host().hookUser = user;
}

bool failed() { return !host().failure.empty(); }
const std::string& failure() { return host().failure; }
void clearFailure() { host().failure.clear(); }

void reportFailure(const std::string& line)
{
    if (host().failure.empty()) host().failure = line;
}

std::string eglErrorText(EGLint error)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s (0x%04x)", errorName(error), static_cast<unsigned>(error));
    return buf;
}

}  // namespace osp::gl

using osp::gl::host;
using osp::gl::settle;

extern "C" {

EGLDisplay sglGetDisplay(EGLNativeDisplayType display_id)
{
    auto& h = host();
    if (h.headless) {
        // Software rendering keeps headless frames the same on every machine; drawing on
        // the calling thread and no shader cache on disk keep Mesa from starting threads
        // of its own (one still exiting when the process ends upsets leak checkers).
        // The rasteriser's threads are refused even when the environment asks for them:
        // llvmpipe (22.3) can free a flushed scene's fence while one of them is still
        // signalling it, and its late unlock then writes into a freed heap chunk.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* asked = std::getenv("LP_NUM_THREADS");
        if (asked && std::strcmp(asked, "0") != 0)
            std::fprintf(stderr,
                         "vyre: LP_NUM_THREADS=%s is not used headless: the frames are "
                         "drawn on the game's thread\n",
                         asked);
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        return osp::gl::platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                        "EGL_MESA_platform_surfaceless");
    }
    // The window's frames are drawn on the game's thread too, unless the user asks for
    // rasteriser threads: with them, a long chained run under Xvfb (broadcasts held 2 ms)
    // destroyed a fence's mutex while locked and left a thread broadcasting on the freed
    // fence, the game waiting on its frame for good. Only llvmpipe reads the variable, and
    // sglInitialize takes it back when the display's driver is another.
    h.threadsHeld = !std::getenv("LP_NUM_THREADS");
    if (h.threadsHeld) setenv("LP_NUM_THREADS", "0", 1);
    void* native = display_id != EGL_DEFAULT_DISPLAY ? display_id : h.nativeDisplay;
    if (h.platform == EGL_PLATFORM_X11_KHR) return osp::gl::platformDisplay(h.platform, native, "EGL_EXT_platform_x11");
    EGLDisplay d = eglGetDisplay(static_cast<EGLNativeDisplayType>(native));
    settle(d != EGL_NO_DISPLAY, "eglGetDisplay");
    return d;
}

EGLBoolean sglInitialize(EGLDisplay dpy, EGLint* major, EGLint* minor)
{
    EGLBoolean ok = eglInitialize(dpy, major, minor);
    if (ok) osp::gl::pinMesaDrivers();
    auto& h = host();
    if (ok && h.threadsHeld && !osp::gl::maybeSoftwareRasteriser(dpy)) {
        unsetenv("LP_NUM_THREADS");
        h.threadsHeld = false;
    }
    settle(ok == EGL_TRUE, host().headless ? "eglInitialize on the surfaceless display" : "eglInitialize");
    return ok;
}

EGLBoolean sglBindAPI(EGLenum api)
{
    EGLBoolean ok = eglBindAPI(api);
    settle(ok == EGL_TRUE, "eglBindAPI");
    return ok;
}

// Mesa ranks deeper colour first; the game wants the configuration nearest to what it
// asked for (R5G6B5 with a 16-bit depth buffer), so the matches are ranked by distance,
// colour counted from 8 bits a channel (the phone's display dithers its 16 bits).
EGLBoolean sglChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                           EGLint* num_config)
{
    const std::vector<EGLint> attrs = osp::gl::translateConfigAttributes(attrib_list);
    EGLint total = 0;
    if (!num_config || (configs && config_size < 0)) {
        EGLBoolean ok = eglChooseConfig(dpy, attrs.data(), configs, config_size, num_config);
        settle(ok == EGL_TRUE, "eglChooseConfig");
        return ok;
    }
    if (eglChooseConfig(dpy, attrs.data(), nullptr, 0, &total) != EGL_TRUE) {
        settle(false, "eglChooseConfig");
        return EGL_FALSE;
    }
    std::vector<EGLConfig> all(static_cast<size_t>(total));
    if (total > 0 && eglChooseConfig(dpy, attrs.data(), all.data(), total, &total) != EGL_TRUE) {
        settle(false, "eglChooseConfig");
        return EGL_FALSE;
    }
    all.resize(static_cast<size_t>(std::max<EGLint>(total, 0)));
    static const EGLint sizes[] = {EGL_RED_SIZE,   EGL_GREEN_SIZE, EGL_BLUE_SIZE,
                                   EGL_ALPHA_SIZE, EGL_DEPTH_SIZE, EGL_STENCIL_SIZE};
    std::vector<std::pair<long, size_t>> ranked;
    for (size_t k = 0; k < all.size(); ++k) {
        long distance = 0;
        for (EGLint name : sizes) {
            EGLint want = osp::gl::requested(attrib_list, name);
            // The rasteriser does not dither a 16-bit buffer: a sky's gradient stepped in bands.
            if (name == EGL_RED_SIZE || name == EGL_GREEN_SIZE || name == EGL_BLUE_SIZE)
                want = std::max<EGLint>(want, 8);
            EGLint have = 0;
            eglGetConfigAttrib(dpy, all[k], name, &have);
            if (want >= 0) distance += std::labs(static_cast<long>(have) - want);
        }
        ranked.emplace_back(distance, k);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (configs) {
        const size_t n = std::min(ranked.size(), static_cast<size_t>(config_size));
        for (size_t k = 0; k < n; ++k) configs[k] = all[ranked[k].second];
        *num_config = static_cast<EGLint>(n);
    } else {
        *num_config = static_cast<EGLint>(ranked.size());
    }
    eglGetError();
    host().lastError = EGL_SUCCESS;
    if (ranked.empty())
        osp::gl::reportFailure("EGL: eglChooseConfig found no configuration for the game's "
                               "R5G6B5 / 16-bit depth request");
    return EGL_TRUE;
}

EGLSurface sglCreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win, const EGLint* attrib_list)
{
    auto& h = host();
    if (h.headless) {
        const EGLint attrs[] = {EGL_WIDTH, h.width, EGL_HEIGHT, h.height, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(dpy, config, attrs);
        settle(s != EGL_NO_SURFACE, "eglCreatePbufferSurface");
        return s;
    }
    EGLSurface s = eglCreateWindowSurface(dpy, config, win ? win : h.window, attrib_list);
    settle(s != EGL_NO_SURFACE, "eglCreateWindowSurface");
    return s;
}

EGLContext sglCreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context, const EGLint* attrib_list)
{
    EGLContext c = eglCreateContext(dpy, config, share_context, attrib_list);
    settle(c != EGL_NO_CONTEXT, "eglCreateContext");
    return c;
}

EGLBoolean sglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx)
{
    EGLBoolean ok = eglMakeCurrent(dpy, draw, read, ctx);
    settle(ok == EGL_TRUE, "eglMakeCurrent");
    // A context that GL ES cannot reach would only show as frames that stay black.
    if (ok == EGL_TRUE && ctx != EGL_NO_CONTEXT && !glGetString(GL_VERSION))
        osp::gl::reportFailure("GL ES: the current context answers no GL_VERSION "
                               "(no OpenGL ES 1.1 driver behind it)");
    return ok;
}

EGLBoolean sglSwapBuffers(EGLDisplay dpy, EGLSurface surface)
{
    auto& h = host();
    if (h.hook) h.hook(h.hookUser);
    EGLBoolean ok = eglSwapBuffers(dpy, surface);
    settle(ok == EGL_TRUE, "eglSwapBuffers");
    return ok;
}

EGLint sglGetError(void)
{
    EGLint e = host().lastError;
    host().lastError = EGL_SUCCESS;
    return e;
}

EGLBoolean sglDestroyContext(EGLDisplay dpy, EGLContext ctx)
{
    EGLBoolean ok = eglDestroyContext(dpy, ctx);
    settle(ok == EGL_TRUE, "eglDestroyContext");
    return ok;
}

EGLBoolean sglDestroySurface(EGLDisplay dpy, EGLSurface surface)
{
    EGLBoolean ok = eglDestroySurface(dpy, surface);
    settle(ok == EGL_TRUE, "eglDestroySurface");
    return ok;
}

EGLBoolean sglTerminate(EGLDisplay dpy)
{
    EGLBoolean ok = eglTerminate(dpy);
    settle(ok == EGL_TRUE, "eglTerminate");
    return ok;
}

}  // extern "C"
