// Input to the application: touches and keys delivered to the listeners of its
// frame (or of the frame's current form and its controls), and the tilt that the
// acceleration sensor samples.
#pragma once

#include "osp/Ui.h"

#include <map>

namespace osp {
namespace detail {

class Input {
public:
    Input() { reset(); }
    // Level tilt (1, 0, 0) g, no touch down.
    void reset();

    // Delivers to every touch listener of the application's frame, one callback
    // each. Point ids other than 0 reach the application only while multi-point
    // touch is on. Each event carries where its touch started.
    void touch(Osp::Ui::TouchStatus status, int x, int y, unsigned long pointId);
    void key(bool down, Osp::Ui::KeyCode code);
    // Touches down belong to the frame of the application that just ended.
    void forgetTouches()
    {
        m_touchStarts.clear();
        m_targets.clear();
    }
    // A control being deleted no longer receives the rest of its touches.
    void forgetControl(const Osp::Ui::Control* control);

    // Acceleration in g.
    void setTilt(float x, float y, float z);
    const float* tilt() const { return m_tilt; }

private:
    void touchForm(Osp::Ui::Controls::Form& form, Osp::Ui::TouchStatus status, int x, int y,
                   const Osp::Ui::TouchEventInfo& info);

    std::map<unsigned long, Osp::Graphics::Point> m_touchStarts;
    // The control of a form that took each touch down.
    std::map<unsigned long, Osp::Ui::Control*> m_targets;
    // The control whose listeners are being called, and whether it was deleted.
    const Osp::Ui::Control* m_delivering = nullptr;
    bool m_deliveringGone = false;
    float m_tilt[3] = {1.0f, 0.0f, 0.0f};
};

Input& input();

}  // namespace detail
}  // namespace osp
