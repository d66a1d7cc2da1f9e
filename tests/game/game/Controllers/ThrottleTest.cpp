// The throttle's two ends in the loaded demo mission: the speed control snaps
// to afterburner or brake and releases the other end in the same update, so
// a move from one end straight to the other must end at the new end, not at
// cruise; leaving an end for the middle returns to cruise.
#include "game/Controllers/PlayerController.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/HUDBase.h"
#include "platform/GamePadManager.h"

#include "LoadedMission.h"

#include <gtest/gtest.h>

namespace
{

class ThrottleTest : public LoadedFlight
{
protected:
    void TearDown() override
    {
        Pad()->KeyboardKeyReleased(HUDBase::kKeyAfterburner | HUDBase::kKeyBrake);
        Frame(20);
        Frame(20);
    }
    static GamePad* Pad() { return GamePadManager::GetInstance()->GetGamePad(0); }
    // One update with these keys pressed and released.
    void Move(uint32_t press, uint32_t release)
    {
        if (release)
            Pad()->KeyboardKeyReleased(release);
        if (press)
            Pad()->KeyboardKeyPressed(press);
        Frame(20);
    }
};

TEST_F(ThrottleTest, AMoveFromOneEndToTheOtherEndsThereAndTheMiddleIsCruise)
{
    const uint32_t full = HUDBase::kKeyAfterburner, idle = HUDBase::kKeyBrake;
    struct Case
    {
        const char* move;
        uint32_t from, press, release;
        int state;
    };
    const Case cases[] = {
        {"full to idle", full, idle, full, 0},
        {"idle to full", idle, full, idle, 2},
        {"full to the middle", full, 0, full, 1},
        {"idle to the middle", idle, 0, idle, 1},
    };
    CDynamicObject* o = player->GetObject();
    ASSERT_NE(o, nullptr);
    for (const Case& c : cases) {
        Move(c.from, 0);
        Move(c.press, c.release);
        EXPECT_EQ(o->m_planeSpeedState, c.state) << c.move;
        const float expected = c.state == 0   ? player->m_minSpeed
                               : c.state == 2 ? player->m_afterburnerSpeed
                                              : player->m_cruiseSpeed;
        EXPECT_FLOAT_EQ(o->m_targetSpeed, expected) << c.move;
        Move(0, full | idle);
        EXPECT_EQ(o->m_planeSpeedState, 1) << c.move << ", then released";
    }
}

} // namespace
