// A small application for driving the platform in tests: it records every callback
// with the virtual time at which it arrived.
#pragma once

#include "osp/Host.h"
#include "osp/Osp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace osptest {

// One recorded callback. Equality takes the time as well as the name, so a test can compare a
// whole list of calls and check order and timing together.
struct Call {
    std::string what;
    long long at;  // SystemTime::GetTicks when it arrived
    bool operator==(const Call& o) const { return what == o.what && at == o.at; }
};

inline long long ticks()
{
    // Stays -1 if GetTicks sets nothing, which can't be mistaken for a time on the clock.
    long long t = -1;
    Osp::System::SystemTime::GetTicks(t);
    return t;
}

// The platform gets the application from Create and drives it through the callbacks, each of which
// records itself before acting. Tests change its behaviour through the public fields and the two
// hooks, usually set in setup(), because OnAppInitializing may run before a test can reach the
// object.
class FakeApp : public Osp::App::Application,
                public Osp::Base::Runtime::ITimerEventListener,
                public Osp::Ui::ITouchEventListener,
                public Osp::Ui::IKeyEventListener {
public:
    // The application the factory hands out next, and the one running now.
    static FakeApp*& current()
    {
        // A static inside an inline function is one variable for the whole program, so all test
        // files including this header share it.
        static FakeApp* app = nullptr;
        return app;
    }
    // Applied to every new FakeApp before the platform sees it.
    static std::function<void(FakeApp&)>& setup()
    {
        // Stays set from one test to the next until it is replaced or emptied.
        static std::function<void(FakeApp&)> f;
        return f;
    }
    static Osp::App::Application* Create()
    {
        auto* app = new FakeApp();
        // Set before the setup hook runs, so the hook can already use current().
        current() = app;
        if (setup()) setup()(*app);
        return app;
    }

    ~FakeApp() override
    {
        delete timer;
        // A newer application may have taken the place already, and its pointer must stay.
        if (current() == this) current() = nullptr;
    }

    bool OnAppInitializing(Osp::App::AppRegistry&) override
    {
        record("init");
        // onInit replaces the standard start altogether. A hook that still wants the timer and the
        // listeners has to call standardInit itself.
        if (onInit) return onInit(*this);
        return standardInit();
    }

    // Timer made, listeners on the frame, multi-point on; false when the platform refuses.
    bool standardInit()
    {
        Osp::App::IAppFrame* appFrame = GetAppFrame();
        if (!appFrame) return false;
        frame = appFrame->GetFrame();
        timer = new Osp::Base::Runtime::Timer();
        if (timer->Construct(*this) != E_SUCCESS) {
            // Set back to null because the other callbacks take a non-null timer as one that was
            // constructed. On the later failures the timer is kept, and the destructor frees it.
            delete timer;
            timer = nullptr;
            return false;
        }
        frame->AddTouchEventListener(*this);
        if (Osp::Ui::Touch::SetMultipointEnabled(*frame, true) != E_SUCCESS) return false;
        return frame->AddKeyEventListener(*this) == E_SUCCESS;
    }

    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override
    {
        record("terminate");
        // No frame should expire once the application has been told to end.
        if (timer) timer->Cancel();
        return true;
    }
    void OnForeground() override
    {
        record("foreground");
        // stopFrames is not looked at here, so coming to the foreground still starts one more
        // frame.
        if (timer && frameInterval >= 0) timer->Start(frameInterval);
    }
    void OnBackground() override
    {
        record("background");
        if (timer) timer->Cancel();
    }
    void OnTimerExpired(Osp::Base::Runtime::Timer& t) override
    {
        record("timer");
        // Counted before onFrame, so the hook sees 1 during the first frame.
        ++framesRun;
        if (presentFrames) osp::host::onFramePresented();
        if (onFrame) onFrame(*this);
        // The timer is started anew for every frame, and only after onFrame, so a hook that sets
        // stopFrames or a negative interval ends the chain at once. Another timer using this
        // listener is recorded but not restarted.
        if (frameInterval >= 0 && &t == timer && !stopFrames) timer->Start(frameInterval);
    }

    void touch(const char* kind, const Osp::Graphics::Point& p, const Osp::Ui::TouchEventInfo& info)
    {
        // A press at 10,20 by point 0 reads "pressed 10,20 id0 from 10,20". Tests match this text,
        // so a change of format breaks them.
        record(std::string(kind) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " id" +
               std::to_string(info.GetPointId()) + " from " + std::to_string(info.GetStartPosition().x) + "," +
               std::to_string(info.GetStartPosition().y));
    }
    // Double presses, focus changes and long presses are not recorded, so they don't show up in
    // calls.
    void OnTouchDoublePressed(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                              const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Osp::Ui::Control&, const Osp::Graphics::Point&, const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Osp::Ui::Control&, const Osp::Graphics::Point&, const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Osp::Ui::Control&, const Osp::Graphics::Point&,
                            const Osp::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Osp::Ui::Control&, const Osp::Graphics::Point& p, const Osp::Ui::TouchEventInfo& i) override
    {
        touch("moved", p, i);
    }
    void OnTouchPressed(const Osp::Ui::Control&, const Osp::Graphics::Point& p,
                        const Osp::Ui::TouchEventInfo& i) override
    {
        touch("pressed", p, i);
    }
    void OnTouchReleased(const Osp::Ui::Control&, const Osp::Graphics::Point& p,
                         const Osp::Ui::TouchEventInfo& i) override
    {
        touch("released", p, i);
    }
    void OnKeyPressed(const Osp::Ui::Control&, Osp::Ui::KeyCode k) override
    {
        record("key down " + std::to_string(static_cast<int>(k)));
    }
    void OnKeyReleased(const Osp::Ui::Control&, Osp::Ui::KeyCode k) override
    {
        record("key up " + std::to_string(static_cast<int>(k)));
    }
    void OnKeyLongPressed(const Osp::Ui::Control&, Osp::Ui::KeyCode) override {}

    void record(const std::string& what)
    {
        calls.push_back({what, ticks()});
        // The journal gets the names alone, without times.
        if (journal) journal->push_back(what);
    }
    // The calls whose name starts with prefix.
    std::vector<Call> only(const std::string& prefix) const
    {
        // "key" finds both "key down" and "key up", and an empty prefix finds everything.
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    // Not owned. calls goes away with the application, so a test that checks callbacks up to the
    // end points this at a list of its own.
    std::vector<std::string>* journal = nullptr;  // outlives the application
    Osp::Base::Runtime::Timer* timer = nullptr;
    Osp::Ui::Controls::Frame* frame = nullptr;
    int frameInterval = 10;  // -1: no frame timer
    int framesRun = 0;
    // When set, each frame is reported to the host as presented before onFrame runs.
    bool presentFrames = false;
    bool stopFrames = false;
    std::function<bool(FakeApp&)> onInit;
    std::function<void(FakeApp&)> onFrame;
};

}  // namespace osptest
