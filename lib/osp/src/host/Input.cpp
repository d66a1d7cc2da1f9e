// Touches and keys to the frame's listeners; the tilt.
#include "Input.h"

#include "AppRun.h"

#include <algorithm>
#include <vector>

namespace osp {
namespace detail {

// Turns raw touches and keys into listener calls, each made through AppRun::deliver. While a form
// is shown it takes the input and the frame's own listeners get none; otherwise the frame's
// listeners do. A press fixes the finger's start point and, on a form, its target control, and
// later touches of that finger look both up by point id. Controls can vanish during delivery, so
// forgetControl must be told before a remembered pointer is used again.
Input& input()
{
    static Input i;
    return i;
}

namespace {

void deliverTouch(Osp::Ui::ITouchEventListener* l, Osp::Ui::TouchStatus status, const Osp::Ui::Control& source,
                  const Osp::Graphics::Point& pos, const Osp::Ui::TouchEventInfo& info)
{
    switch (status) {
    case Osp::Ui::TOUCH_PRESSED: l->OnTouchPressed(source, pos, info); break;
    case Osp::Ui::TOUCH_MOVED: l->OnTouchMoved(source, pos, info); break;
    case Osp::Ui::TOUCH_RELEASED: l->OnTouchReleased(source, pos, info); break;
    case Osp::Ui::TOUCH_LONG_PRESSED: l->OnTouchLongPressed(source, pos, info); break;
    case Osp::Ui::TOUCH_DOUBLE_PRESSED: l->OnTouchDoublePressed(source, pos, info); break;
    case Osp::Ui::TOUCH_FOCUS_IN: l->OnTouchFocusIn(source, pos, info); break;
    case Osp::Ui::TOUCH_FOCUS_OUT: l->OnTouchFocusOut(source, pos, info); break;
    case Osp::Ui::TOUCH_CANCELED: break;
    }
}

// The right and bottom edges are outside: x = 10 with width 20 covers 10 to 29, so adjoining
// controls do not both claim a point.
bool contains(const Osp::Graphics::Rectangle& r, int x, int y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The topmost shown control under (x, y) among the container's children, searching
// inside containers first; null when none.
Osp::Ui::Control* hit(const Osp::Ui::Controls::Container& c, int x, int y)
{
    // Later children lie on top, so the search runs backwards. A hidden container, or one not
    // under the point, is skipped with all its children; a container hit where no child is hit is
    // itself the answer.
    for (int i = c.GetControlCount() - 1; i >= 0; --i) {
        Osp::Ui::Control* child = c.GetControl(i);
        if (!child->GetShowState() || !contains(child->absoluteBounds(), x, y)) continue;
        if (auto* inner = dynamic_cast<Osp::Ui::Controls::Container*>(child))
            if (Osp::Ui::Control* deeper = hit(*inner, x, y)) return deeper;
        return child;
    }
    return nullptr;
}

// The frame's current form while it is shown: its controls then take the input.
Osp::Ui::Controls::Form* shownForm(Osp::Ui::Controls::Frame& frame)
{
    Osp::Ui::Controls::Form* form = frame.GetCurrentForm();
    return form && form->GetShowState() ? form : nullptr;
}

}  // namespace

void Input::reset()
{
    m_touchStarts.clear();
    m_targets.clear();
    setTilt(1.0f, 0.0f, 0.0f);
}

void Input::setTilt(float x, float y, float z)
{
    m_tilt[0] = x;
    m_tilt[1] = y;
    m_tilt[2] = z;
}

void Input::touch(Osp::Ui::TouchStatus status, int x, int y, unsigned long pointId)
{
    AppRun& run = appRun();
    Osp::Ui::Controls::Frame& frame = run.frame();
    // Fingers other than point 0 count only when the frame has multipoint enabled.
    if (pointId != 0 && !frame.multipointEnabled()) return;
    const Osp::Graphics::Point pos(x, y);
    if (status == Osp::Ui::TOUCH_PRESSED) m_touchStarts[pointId] = pos;
    const auto found = m_touchStarts.find(pointId);
    // A move or release without a recorded press takes its own position as the start. The start is
    // copied here, before a release erases the entry.
    const Osp::Graphics::Point start = found != m_touchStarts.end() ? found->second : pos;
    if (status == Osp::Ui::TOUCH_RELEASED) m_touchStarts.erase(pointId);
    const Osp::Ui::TouchEventInfo info(pointId, status, start, pos);
    if (Osp::Ui::Controls::Form* form = shownForm(frame)) {
        // A form follows point 0 only; other fingers are dropped and do not fall through to the
        // frame.
        if (pointId == 0) touchForm(*form, status, x, y, info);
        return;
    }
    // A copy, so that a listener may add or remove listeners without upsetting the loop.
    const std::vector<Osp::Ui::ITouchEventListener*> listeners = frame.touchListeners();
    for (Osp::Ui::ITouchEventListener* l : listeners) run.deliver([&] { deliverTouch(l, status, frame, pos, info); });
}

void Input::touchForm(Osp::Ui::Controls::Form& form, Osp::Ui::TouchStatus status, int x, int y,
                      const Osp::Ui::TouchEventInfo& info)
{
    const unsigned long id = info.GetPointId();
    Osp::Ui::Control* target = nullptr;
    if (status == Osp::Ui::TOUCH_PRESSED) {
        target = hit(form, x, y);
        // A press beside all the controls belongs to the form itself.
        if (!target) target = &form;
        m_targets[id] = target;
    } else {
        const auto found = m_targets.find(id);
        // No target means the press was not seen here or the control has since been forgotten; the
        // touch is dropped until the next press.
        if (found == m_targets.end()) return;
        target = found->second;
    }
    if (status == Osp::Ui::TOUCH_RELEASED) m_targets.erase(id);
    const Osp::Graphics::Rectangle at = target->absoluteBounds();
    if (auto* slider = dynamic_cast<Osp::Ui::Controls::Slider*>(target)) {
        // The thumb follows the finger across the slider's width.
        const long long span = slider->GetMaxValue() - slider->GetMinValue();
        // Clamped, because the finger keeps its target even after leaving it. Adding half the
        // divisor rounds to the nearest value: with width 101 and a range of 0 to 10, offset 47
        // gives (470 + 50) / 100 = 5, and offset 44 gives 4. A width of 1 or less gives the
        // minimum and avoids dividing by zero.
        const long long offset = std::min(std::max(x - at.x, 0), std::max(at.width - 1, 0));
        const long long value =
            slider->GetMinValue() + (at.width > 1 ? (offset * span + (at.width - 1) / 2) / (at.width - 1) : 0);
        // Set before the listeners run, so that they find the new value.
        slider->SetValue(static_cast<int>(value));
    }
    // Relative to the control, and so negative or beyond its size once the finger has left it; the
    // info keeps the positions as they came in.
    const Osp::Graphics::Point relative(x - at.x, y - at.y);
    const std::vector<Osp::Ui::ITouchEventListener*> listeners = target->touchListeners();
    AppRun& run = appRun();
    // Lets forgetControl flag the loss of this control during the loop, which checks the flag
    // before it touches the target again.
    m_delivering = target;
    m_deliveringGone = false;
    for (Osp::Ui::ITouchEventListener* l : listeners) {
        // A listener may delete the control (and its form) on the way.
        if (m_deliveringGone) break;
        run.deliver([&] { deliverTouch(l, status, *target, relative, info); });
    }
    m_delivering = nullptr;
}

// Compares the pointer and never follows it. Every finger held on the control loses its target, so
// its later moves and release are dropped.
void Input::forgetControl(const Osp::Ui::Control* control)
{
    if (control == m_delivering) m_deliveringGone = true;
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it->second == control)
            it = m_targets.erase(it);
        else
            ++it;
    }
}

void Input::key(bool down, Osp::Ui::KeyCode code)
{
    AppRun& run = appRun();
    Osp::Ui::Controls::Frame& frame = run.frame();
    Osp::Ui::Controls::Form* form = shownForm(frame);
    // Keys go to the shown form itself, not to a control inside it.
    Osp::Ui::Control& target = form ? static_cast<Osp::Ui::Control&>(*form) : frame;
    const std::vector<Osp::Ui::IKeyEventListener*> listeners = target.keyListeners();
    for (Osp::Ui::IKeyEventListener* l : listeners) {
        run.deliver([&] {
            if (down)
                l->OnKeyPressed(target, code);
            else
                l->OnKeyReleased(target, code);
        });
    }
}

}  // namespace detail
}  // namespace osp
