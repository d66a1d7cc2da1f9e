// Controls, the frame and the multi-point switch.
#include "osp/Ui.h"

#include "host/Input.h"
#include "host/Services.h"
#include "media/VideoPresenter.h"
#include "osp/Host.h"

#include <algorithm>

namespace Osp {
namespace Ui {

// Keeps the tree of controls, their listeners and bounds, and the frame's current form. A
// container owns what is added to it: AddControl() links a child, and removal or the container's
// destruction deletes it. Every unlinking goes through Container::forget(), which clears both
// directions and then calls childRemoved(), where Frame drops a current form that is leaving.
ITouchEventListener::~ITouchEventListener() = default;
IKeyEventListener::~IKeyEventListener() = default;

Control::Control() = default;

// A child may also be deleted directly: its parent then forgets it here, so the container does not
// delete it again. When the container does the deleting, m_parent is already null.
Control::~Control()
{
    if (m_parent) m_parent->forget(this);
    osp::detail::input().forgetControl(this);
}

// Bounds are relative to the parent, so the offsets of all ancestors are added: a control at (10,
// 20) in a panel at (100, 50) in a form at (0, 0) is at (110, 70). The size is not changed.
Graphics::Rectangle Control::absoluteBounds() const
{
    Graphics::Rectangle r = m_bounds;
    for (const Control* p = m_parent; p; p = p->m_parent) {
        r.x += p->m_bounds.x;
        r.y += p->m_bounds.y;
    }
    return r;
}

// One hidden ancestor is enough to hide a control, whatever its own flag says.
bool Control::isVisible() const
{
    for (const Control* c = this; c; c = c->m_parent)
        if (!c->m_shown) return false;
    return true;
}

void Control::AddTouchEventListener(ITouchEventListener& listener)
{
    // Adding a listener twice keeps one entry, so a single removal is enough.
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
    if (osp::detail::services().faults().refuseKeyListener) return E_SYSTEM;
    if (std::find(m_keyListeners.begin(), m_keyListeners.end(), &listener) == m_keyListeners.end())
        m_keyListeners.push_back(&listener);
    return E_SUCCESS;
}

void Control::RemoveKeyEventListener(IKeyEventListener& listener)
{
    m_keyListeners.erase(std::remove(m_keyListeners.begin(), m_keyListeners.end(), &listener), m_keyListeners.end());
}

result Control::Draw() { return E_SUCCESS; }
result Control::Show()
{
    // Shows the picture of a paused clip again; redrawMedia() does nothing for a playing one.
    osp::detail::redrawMedia();
    return E_SUCCESS;
}

result Control::SetShowState(bool show)
{
    m_shown = show;
    return E_SUCCESS;
}

result Control::SetBounds(const Graphics::Rectangle& rect)
{
    // Zero sizes are accepted. A refused rectangle leaves the old bounds in place.
    if (rect.width < 0 || rect.height < 0) return E_INVALID_ARG;
    m_bounds = rect;
    return E_SUCCESS;
}

result Touch::SetMultipointEnabled(const Control& control, bool enable)
{
    // Only switching on can be refused; switching off goes through.
    if (enable && osp::detail::services().faults().refuseMultipoint) return E_UNSUPPORTED_OPERATION;
    control.setMultipointEnabled(enable);
    return E_SUCCESS;
}

bool Touch::IsMultipointEnabled(const Control& control) { return control.multipointEnabled(); }

namespace Controls {

namespace {
// Relies on the enumerators running in order from NONE to AUTOMATIC.
bool isOrientation(Orientation o) { return o >= ORIENTATION_NONE && o <= ORIENTATION_AUTOMATIC; }
}  // namespace

Container::~Container() { RemoveAllControls(); }

// Takes ownership although the parameter is a const reference: the control must have been made
// with new, since the container deletes it.
result Container::AddControl(const Control& control)
{
    Control* c = const_cast<Control*>(&control);
    // Walks from this container to the root, refusing itself and its ancestors. Such a link would
    // close a ring, and the parent walk in absoluteBounds() would not end.
    for (const Control* p = this; p; p = p->GetParent())
        if (p == c) return E_INVALID_ARG;
    // A control has one parent at a time; this also refuses adding it twice to the same container.
    if (c->m_parent) return E_OBJ_ALREADY_EXIST;
    c->m_parent = this;
    m_children.push_back(c);
    return E_SUCCESS;
}

result Container::RemoveControl(const Control& control)
{
    const auto it = std::find(m_children.begin(), m_children.end(), &control);
    if (it == m_children.end()) return E_OBJ_NOT_FOUND;
    Control* c = *it;
    // Unlinked before the delete, so the control's destructor finds no parent to call back. The
    // caller's reference is dangling after this call.
    forget(c);
    delete c;
    return E_SUCCESS;
}

void Container::RemoveAllControls()
{
    // Last first, each taken out before it is deleted.
    while (!m_children.empty()) {
        Control* c = m_children.back();
        forget(c);
        delete c;
    }
}

Control* Container::GetControl(int index) const
{
    // An index outside the list gives null.
    return index >= 0 && index < GetControlCount() ? m_children[static_cast<size_t>(index)] : nullptr;
}

// Unlinks without deleting. It can be called from the child's own destructor, so childRemoved()
// should use the pointer only for comparison.
void Container::forget(Control* child)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    childRemoved(child);
}

result Form::Construct(unsigned long formStyle)
{
    if (m_constructed) return E_INVALID_STATE;
    m_constructed = true;
    // A form covers the screen in landscape, while a frame starts with the two sides swapped.
    SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenWidth, osp::host::kScreenHeight));
    return E_SUCCESS;
}

result Form::SetOrientation(Orientation orientation)
{
    if (!isOrientation(orientation)) return E_INVALID_ARG;
    m_orientation = orientation;
    return E_SUCCESS;
}

result OverlayPanel::Construct(const Graphics::Rectangle& rect)
{
    // A non-empty pixel store marks the panel as constructed, which is why empty rectangles are
    // refused below.
    if (!m_pixels.empty()) return E_INVALID_STATE;
    // The limit keeps the store to at most 4096 * 4096 pixels, or 32 MiB at two bytes each.
    if (rect.width <= 0 || rect.height <= 0 || rect.width > 4096 || rect.height > 4096) return E_INVALID_ARG;
    SetBounds(rect);
    m_pixels.assign(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height), 0);
    return E_SUCCESS;
}

// Gives out the panel's own storage, not a copy: the pointer is good only as long as the panel
// exists. A width of 400 gives a pitch of 800 bytes.
result OverlayPanel::GetBackgroundBufferInfo(Graphics::BufferInfo& info) const
{
    if (m_pixels.empty()) return E_INVALID_STATE;
    info.width = GetBounds().width;
    info.height = GetBounds().height;
    info.pitch = info.width * 2;
    info.bitsPerPixel = 16;
    info.pPixels = const_cast<std::uint16_t*>(m_pixels.data());
    return E_SUCCESS;
}

namespace {
// The first Construct of a control takes its bounds; later ones are refused.
result constructOnce(bool& constructed, Control& control, const Graphics::Rectangle& rect)
{
    if (constructed) return E_INVALID_STATE;
    constructed = true;
    return control.SetBounds(rect);
}
}  // namespace

result Slider::Construct(const Graphics::Rectangle& rect) { return constructOnce(m_constructed, *this, rect); }

result Slider::SetRange(int minValue, int maxValue)
{
    if (minValue > maxValue) return E_INVALID_ARG;
    m_min = minValue;
    m_max = maxValue;
    // The value is pulled into the new range: 50 with a range of 60 to 100 becomes 60.
    m_value = std::min(std::max(m_value, m_min), m_max);
    return E_SUCCESS;
}

result Slider::SetValue(int value)
{
    // Unlike SetRange(), this refuses a value outside the range and keeps the old one.
    if (value < m_min || value > m_max) return E_OUT_OF_RANGE;
    m_value = value;
    return E_SUCCESS;
}

result Button::Construct(const Graphics::Rectangle& rect, const Base::String& text)
{
    const result r = constructOnce(m_constructed, *this, rect);
    // A repeated Construct() must not replace the first text.
    if (r != E_INVALID_STATE) m_text = text;
    return r;
}

Frame::Frame() { SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenHeight, osp::host::kScreenWidth)); }

// The forms are deleted later, in ~Container, when Frame's childRemoved() can no longer run, so
// the pointer is cleared here.
Frame::~Frame() { m_currentForm = nullptr; }

result Frame::SetCurrentForm(const Form& form)
{
    // The form must have been added to this frame first, so that childRemoved() hears of its
    // removal.
    if (form.GetParent() != this) return E_OBJ_NOT_FOUND;
    m_currentForm = const_cast<Form*>(&form);
    return E_SUCCESS;
}

void Frame::childRemoved(Control* child)
{
    if (child == m_currentForm) m_currentForm = nullptr;
}

result Frame::SetOrientation(Orientation orientation)
{
    if (!isOrientation(orientation)) return E_INVALID_ARG;
    m_orientation = orientation;
    // The other two orientations are stored but leave the bounds as they are.
    if (orientation == ORIENTATION_LANDSCAPE || orientation == ORIENTATION_LANDSCAPE_REVERSE)
        SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenWidth, osp::host::kScreenHeight));
    else if (orientation == ORIENTATION_PORTRAIT || orientation == ORIENTATION_PORTRAIT_REVERSE)
        SetBounds(Graphics::Rectangle(0, 0, osp::host::kScreenHeight, osp::host::kScreenWidth));
    return E_SUCCESS;
}

}  // namespace Controls
}  // namespace Ui
}  // namespace Osp
