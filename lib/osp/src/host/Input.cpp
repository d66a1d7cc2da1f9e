// Touches and keys to the frame's listeners; the tilt.
#include "Input.h"

#include "AppRun.h"

#include <vector>

namespace osp {
namespace detail {

Input& input()
{
    static Input i;
    return i;
}

void Input::reset()
{
    m_touchStarts.clear();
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
    if (pointId != 0 && !frame.multipointEnabled())
        return;
    const Osp::Graphics::Point pos(x, y);
    if (status == Osp::Ui::TOUCH_PRESSED)
        m_touchStarts[pointId] = pos;
    const auto found = m_touchStarts.find(pointId);
    const Osp::Graphics::Point start = found != m_touchStarts.end() ? found->second : pos;
    if (status == Osp::Ui::TOUCH_RELEASED)
        m_touchStarts.erase(pointId);
    const Osp::Ui::TouchEventInfo info(pointId, status, start, pos);
    const std::vector<Osp::Ui::ITouchEventListener*> listeners = frame.touchListeners();
    for (Osp::Ui::ITouchEventListener* l : listeners) {
        run.deliver([&] {
            switch (status) {
            case Osp::Ui::TOUCH_PRESSED: l->OnTouchPressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_MOVED: l->OnTouchMoved(frame, pos, info); break;
            case Osp::Ui::TOUCH_RELEASED: l->OnTouchReleased(frame, pos, info); break;
            case Osp::Ui::TOUCH_LONG_PRESSED: l->OnTouchLongPressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_DOUBLE_PRESSED: l->OnTouchDoublePressed(frame, pos, info); break;
            case Osp::Ui::TOUCH_FOCUS_IN: l->OnTouchFocusIn(frame, pos, info); break;
            case Osp::Ui::TOUCH_FOCUS_OUT: l->OnTouchFocusOut(frame, pos, info); break;
            case Osp::Ui::TOUCH_CANCELED: break;
            }
        });
    }
}

void Input::key(bool down, Osp::Ui::KeyCode code)
{
    AppRun& run = appRun();
    Osp::Ui::Controls::Frame& frame = run.frame();
    const std::vector<Osp::Ui::IKeyEventListener*> listeners = frame.keyListeners();
    for (Osp::Ui::IKeyEventListener* l : listeners) {
        run.deliver([&] {
            if (down)
                l->OnKeyPressed(frame, code);
            else
                l->OnKeyReleased(frame, code);
        });
    }
}

}  // namespace detail
}  // namespace osp
