// Every mission keeps the player in its area: a square drawn from the first
// fighting stage whose edge starts the out-of-area warning and its countdown.
// The dry lake (mission 12) had none: a player who touched nothing flew south
// off the land for as long as the run lasted.
#include "LoadedMission.h"

#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"

namespace
{
using areaVec = engine::core::vector3df;

class DryLakeAreaTest : public StagedFlight
{
protected:
    static void SetUpTestSuite() { Load(11); }
    void Restored() override
    {
        if (player->m_outOfZone)
            player->EndOutOfZone();
    }
};

TEST_F(DryLakeAreaTest, FlownStraightOnThePlayerLeavesTheAreaAndItsCountdownLosesHim)
{
    ASSERT_EQ(level->m_missionIndex, 11);
    triggers->m_currentStage = 1;
    CTriggerZone* area = nullptr;
    for (unsigned n = 0; n < triggers->m_stages.size(); ++n) {
        for (unsigned i = 0; i < triggers->m_stages[n].size(); ++i) {
            CTrigger* t = triggers->m_stages[n][i];
            if (t->GetType() != TRIGGER_ZONE)
                continue;
            CTriggerZone* zone = static_cast<CTriggerZone*>(t);
            zone->update(0);
            if (zone->m_actionOut == ACTION_START_AUTOPILOT)
                area = zone;
        }
    }
    ASSERT_NE(area, nullptr) << "the mission has an area";
    EXPECT_TRUE(area->IsVisible()) << "drawn, as its zones are";
    EXPECT_EQ(area->m_zoneType, 0);
    EXPECT_EQ(area->m_actionIn, ACTION_END_AUTOPILOT);
    ASSERT_TRUE(area->IsInside(kept)) << "the start lies inside";

    // Straight on along the start's heading, as a player who touches nothing
    // flies: out of the area, with the countdown, well within five minutes.
    areaVec heading(me->m_forward.X, me->m_forward.Y, 0.f);
    heading.normalize();
    float way = 0.f;
    while (way < 1e7f && area->IsInside(kept + heading * way))
        way += 1000.f;
    ASSERT_GT(me->m_speed, 0.f);
    const float seconds = way / me->m_speed + PlayerController::kOutOfZoneMs / 1000.f;
    EXPECT_LT(seconds, 300.f);

    // The area's frame as the trigger manager runs it: its update, then its action.
    const auto frame = [&] {
        area->update(16);
        if (area->wasTriggered())
            triggers->DoAction(area);
    };
    me->m_position = me->m_prevPosition = kept + heading * (way + 1000.f);
    frame();
    EXPECT_TRUE(player->m_outOfZone) << "the warning and its countdown";
    me->m_position = me->m_prevPosition = kept;
    frame();
    EXPECT_FALSE(player->m_outOfZone) << "back inside, the warning ends";
}

} // namespace
