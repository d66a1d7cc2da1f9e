// Controls, the frame and the multi-point switch.
#include "osp/Ui.h"

#include "host/Services.h"
#include "osp/Host.h"

#include <algorithm>

namespace Osp {
namespace Ui {

ITouchEventListener::~ITouchEventListener() = default;
IKeyEventListener::~IKeyEventListener() = default;

Control::Control() = default;
Control::~Control() = default;

void Control::AddTouchEventListener(ITouchEventListener& listener)
{
    if (std::find(m_touchListeners.begin(), m_touchListeners.end(), &listener) == m_touchListeners.end())
        m_touchListeners.push_back(&listener);
}

void Control::RemoveTouchEventListener(ITouchEventListener& listener)
{
    m_touchListeners.erase(std::remove(m_touchListeners.begin(), m_touchListeners.end(), &listener),
                           m_touchListeners.end());
}

result Control::AddKeyEventListener(IKeyEventListener& listener)
{
    if (osp::detail::services().faults().refuseKeyListener)
        return E_SYSTEM;
    if (std::find(m_keyListeners.begin(), m_keyListeners.end(), &listener) == m_keyListeners.end())
        m_keyListeners.push_back(&listener);
    return E_SUCCESS;
}

void Control::RemoveKeyEventListener(IKeyEventListener& listener)
{
    m_keyListeners.erase(std::remove(m_keyListeners.begin(), m_keyListeners.end(), &listener), m_keyListeners.end());
}

result Control::Draw() { return E_SUCCESS; }
result Control::Show() { return E_SUCCESS; }

result Control::SetShowState(bool show)
{
    m_shown = show;
    return E_SUCCESS;
}

result Control::SetBounds(const Graphics::Rectangle& rect)
{
    if (rect.width < 0 || rect.height < 0)
        return E_INVALID_ARG;
    m_bounds = rect;
    return E_SUCCESS;
}

result Touch::SetMultipointEnabled(const Control& control, bool enable)
{
    if (enable && osp::detail::services().faults().refuseMultipoint)
        return E_UNSUPPORTED_OPERATION;
    control.setMultipointEnabled(enable);
    return E_SUCCESS;
}

bool Touch::IsMultipointEnabled(const Control& control) { return control.multipointEnabled(); }

namespace Controls {

Frame::Frame() { SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenHeight, osp::host::kScreenWidth)); }

Frame::~Frame() = default;

result Frame::SetOrientation(Orientation orientation)
{
    if (orientation < ORIENTATION_NONE || orientation > ORIENTATION_AUTOMATIC)
        return E_INVALID_ARG;
    m_orientation = orientation;
    if (orientation == ORIENTATION_LANDSCAPE || orientation == ORIENTATION_LANDSCAPE_REVERSE)
        SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenWidth, osp::host::kScreenHeight));
    else if (orientation == ORIENTATION_PORTRAIT || orientation == ORIENTATION_PORTRAIT_REVERSE)
        SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenHeight, osp::host::kScreenWidth));
    return E_SUCCESS;
}

}  // namespace Controls
}  // namespace Ui
}  // namespace Osp
