/*
 * Gives the touch callbacks empty bodies, so a derived listener overrides just the events it
 * handles. BVideoPlayer overrides press and release, while PlayerTouchKeyListener leaves all of
 * them empty and adds key events.
 */
#pragma once
// A touch listener that ignores every touch; the video player's listeners start
// from it and take only the events they act on.
#include <osp/Ui.h>

// With a virtual base, a class that reaches the interface by several paths holds one copy of it,
// and converting to the interface stays unambiguous.
class TouchEventsIgnored : public virtual Osp::Ui::ITouchEventListener
{
public:
    void OnTouchDoublePressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                              const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchFocusIn(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchFocusOut(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchLongPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                            const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchMoved(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                      const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    // BVideoPlayer replaces this one and OnTouchReleased; their signatures must stay equal to the
    // interface's for override to compile.
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchReleased(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
};
