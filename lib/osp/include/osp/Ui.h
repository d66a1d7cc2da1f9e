// The application frame, forms and their controls, touch and key events, and
// multi-point touch.
//
// Touches and keys are delivered to the listeners registered on the application
// frame, in registration order, one event at a time on the application thread. A
// touch carries a point identifier: the first finger (or the mouse) is 0, further
// simultaneous fingers get the lowest free identifier. While multi-point touch is off
// only point 0 is delivered.
//
// While the frame shows a current form, input goes to the form instead: a touch to
// the topmost shown control under its point (the form itself when none), with the
// point relative to that control, and its moves and release to the same control;
// keys to the form's key listeners. Only point 0 reaches a form. Touching a slider
// moves its value to the point first.
//
// Containers (the frame, forms, panels) own the controls added to them: removing a
// control deletes it, and so does deleting its container, so added controls must
// come from new. A control deleted directly leaves its container first.
#pragma once

#include "osp/Base.h"

#include <cstdint>
#include <vector>

namespace Osp {
namespace Graphics {

struct Point {
    int x = 0;
    int y = 0;
    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Rectangle() = default;
    Rectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
};

// Description of a pixel buffer handed to the media player.
struct BufferInfo {
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 0;
    void* pPixels = nullptr;
};

}  // namespace Graphics

namespace Ui {

using Base::Object;

enum Orientation {
    ORIENTATION_NONE = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_REVERSE = 3,
    ORIENTATION_LANDSCAPE_REVERSE = 4,
    ORIENTATION_AUTOMATIC = 5,
};

// Key codes of the phone's keys; the side volume keys are 1 (up) and 2 (down).
enum KeyCode {
    KEY_INVALID = 0,
    KEY_SIDE_UP = 1,
    KEY_SIDE_DOWN = 2,
    KEY_OK = 3,
    KEY_CLEAR = 4,
    KEY_CAMERA = 5,
    KEY_SWITCH = 6,
    KEY_END = 7,
    KEY_LEFT = 8,
    KEY_UP = 9,
    KEY_RIGHT = 10,
    KEY_DOWN = 11,
    KEY_MAX = 12,
};

enum TouchStatus {
    TOUCH_PRESSED = 0,
    TOUCH_LONG_PRESSED,
    TOUCH_RELEASED,
    TOUCH_MOVED,
    TOUCH_DOUBLE_PRESSED,
    TOUCH_FOCUS_IN,
    TOUCH_FOCUS_OUT,
    TOUCH_CANCELED,
};

class TouchEventInfo {
public:
    TouchEventInfo() = default;
    TouchEventInfo(unsigned long pointId, TouchStatus status, const Graphics::Point& start,
                   const Graphics::Point& current)
        : m_pointId(pointId), m_status(status), m_start(start), m_current(current)
    {}
    // Tells fingers apart; stable from press to release.
    unsigned long GetPointId() const { return m_pointId; }
    TouchStatus GetTouchStatus() const { return m_status; }
    Graphics::Point GetStartPosition() const { return m_start; }
    Graphics::Point GetCurrentPosition() const { return m_current; }

private:
    unsigned long m_pointId = 0;
    TouchStatus m_status = TOUCH_PRESSED;
    Graphics::Point m_start;
    Graphics::Point m_current;
};

class Control;
namespace Controls {
class Container;
}

class ITouchEventListener {
public:
    virtual ~ITouchEventListener();
    virtual void OnTouchDoublePressed(const Control& source, const Graphics::Point& currentPosition,
                                      const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusIn(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchFocusOut(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchLongPressed(const Control& source, const Graphics::Point& currentPosition,
                                    const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchMoved(const Control& source, const Graphics::Point& currentPosition,
                              const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchPressed(const Control& source, const Graphics::Point& currentPosition,
                                const TouchEventInfo& touchInfo) = 0;
    virtual void OnTouchReleased(const Control& source, const Graphics::Point& currentPosition,
                                 const TouchEventInfo& touchInfo) = 0;
};

class IKeyEventListener {
public:
    virtual ~IKeyEventListener();
    virtual void OnKeyPressed(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyReleased(const Control& source, KeyCode keyCode) = 0;
    virtual void OnKeyLongPressed(const Control& source, KeyCode keyCode) = 0;
};

class Control : public Object {
public:
    Control();
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // A listener registered twice is kept once.
    void AddTouchEventListener(ITouchEventListener& listener);
    void RemoveTouchEventListener(ITouchEventListener& listener);
    // E_SYSTEM when the platform refuses key events to this control.
    result AddKeyEventListener(IKeyEventListener& listener);
    void RemoveKeyEventListener(IKeyEventListener& listener);

    result Draw();
    result Show();
    result SetShowState(bool show);
    bool GetShowState() const { return m_shown; }
    Graphics::Rectangle GetBounds() const { return m_bounds; }
    result SetBounds(const Graphics::Rectangle& rect);

    // The container holding this control, or null.
    Controls::Container* GetParent() const { return m_parent; }
    // The bounds in screen coordinates (the bounds are relative to the parent).
    Graphics::Rectangle absoluteBounds() const;
    // Shown, and every container above it too.
    bool isVisible() const;

    const std::vector<ITouchEventListener*>& touchListeners() const { return m_touchListeners; }
    const std::vector<IKeyEventListener*>& keyListeners() const { return m_keyListeners; }
    bool multipointEnabled() const { return m_multipoint; }
    void setMultipointEnabled(bool on) const { m_multipoint = on; }

private:
    friend class Controls::Container;
    std::vector<ITouchEventListener*> m_touchListeners;
    std::vector<IKeyEventListener*> m_keyListeners;
    Graphics::Rectangle m_bounds;
    bool m_shown = true;
    mutable bool m_multipoint = false;  // the platform's switch, set through Touch
    Controls::Container* m_parent = nullptr;
};

// The multi-point switch of a control.
class Touch {
public:
    // E_UNSUPPORTED_OPERATION when the platform cannot give several points.
    static result SetMultipointEnabled(const Control& control, bool enable);
    static bool IsMultipointEnabled(const Control& control);
};

namespace Controls {

// A control that holds others, in the order added (the last one on top). It owns
// them: see the top of this file.
class Container : public Control {
public:
    Container() = default;
    // Deletes every child.
    ~Container() override;

    // E_INVALID_ARG for the container itself or one of its ancestors;
    // E_OBJ_ALREADY_EXIST when the control already has a container.
    result AddControl(const Control& control);
    // Deletes the control. E_OBJ_NOT_FOUND when it is not a child.
    result RemoveControl(const Control& control);
    // Deletes every child.
    void RemoveAllControls();
    int GetControlCount() const { return static_cast<int>(m_children.size()); }
    // Null outside 0..count-1.
    Control* GetControl(int index) const;

private:
    friend class Osp::Ui::Control;
    void forget(Control* child);
    virtual void childRemoved(Control* child) {}
    std::vector<Control*> m_children;
};

// A full-screen page of controls that the frame can show as its current form.
class Form : public Container {
public:
    Form() = default;
    // formStyle is kept only. E_INVALID_STATE when already constructed.
    result Construct(unsigned long formStyle);
    // E_INVALID_ARG for a value that is not an orientation.
    result SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return m_orientation; }

private:
    bool m_constructed = false;
    Orientation m_orientation = ORIENTATION_PORTRAIT;
};

// A panel over which the media player shows video. Its background buffer is a
// 16-bit (R5G6B5) picture of the panel's size that the player fills.
class OverlayPanel : public Container {
public:
    OverlayPanel() = default;
    // E_INVALID_STATE when already constructed; E_INVALID_ARG for an empty or
    // larger-than-4096 side.
    result Construct(const Graphics::Rectangle& rect);
    // The buffer's description; E_INVALID_STATE before Construct.
    result GetBackgroundBufferInfo(Graphics::BufferInfo& info) const;

private:
    std::vector<std::uint16_t> m_pixels;
};

// A horizontal slider with an integer value in [min, max].
class Slider : public Control {
public:
    Slider() = default;
    // Range 0 to 100, value 0. E_INVALID_STATE when already constructed.
    result Construct(const Graphics::Rectangle& rect);
    // E_INVALID_ARG when min > max; the value is clamped into the new range.
    result SetRange(int minValue, int maxValue);
    // E_OUT_OF_RANGE outside the range.
    result SetValue(int value);
    int GetValue() const { return m_value; }
    int GetMinValue() const { return m_min; }
    int GetMaxValue() const { return m_max; }

private:
    bool m_constructed = false;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

// A push button with a text.
class Button : public Control {
public:
    Button() = default;
    // E_INVALID_STATE when already constructed.
    result Construct(const Graphics::Rectangle& rect, const Base::String& text = Base::String());
    void SetText(const Base::String& text) { m_text = text; }
    Base::String GetText() const { return m_text; }

private:
    bool m_constructed = false;
    Base::String m_text;
};

// The application's full-screen frame (800x480 in landscape). Forms added to it
// can be made its current form.
class Frame : public Container {
public:
    Frame();
    ~Frame() override;
    // E_OBJ_NOT_FOUND when the form is not a child of the frame.
    result SetCurrentForm(const Form& form);
    // The current form, or null (removing it leaves none).
    Form* GetCurrentForm() const { return m_currentForm; }
    // E_INVALID_ARG for a value that is not an orientation.
    result SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return m_orientation; }
    // The native window to hand to sglCreateWindowSurface (cast to
    // EGLNativeWindowType). It is 0 on both hosts: the GL part then takes the host's
    // own window (the SDL window, or an 800x480 pbuffer when headless).
    std::uintptr_t GetNativeWindow() const { return 0; }

private:
    void childRemoved(Control* child) override;
    Orientation m_orientation = ORIENTATION_PORTRAIT;
    Form* m_currentForm = nullptr;
};

}  // namespace Controls
}  // namespace Ui
}  // namespace Osp
