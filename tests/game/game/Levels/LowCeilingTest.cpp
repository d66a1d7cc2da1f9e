// The epilogue keeps its fighting stages under a ceiling that the game holds
// with the out-of-area countdown; the mission draws it as a lid over the coast
// at the same height, so that a player sees where the warning starts.
#include "LoadedMission.h"

#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"

#include <cmath>

namespace
{
using vec3 = engine::core::vector3df;

class EpilogueCeilingTest : public StagedFlight
{
protected:
    static void SetUpTestSuite() { Load(13); }
    void Restored() override { player->UpdateLife(16); }
};

TEST_F(EpilogueCeilingTest, TheDrawnLidIsWhereTheOutOfAreaWarningStarts)
{
    ASSERT_EQ(level->m_missionIndex, 13);
    triggers->m_currentStage = 1;
    CTriggerZone* lid = nullptr;
    for (unsigned n = 0; n < triggers->m_stages.size(); ++n) {
        for (unsigned i = 0; i < triggers->m_stages[n].size(); ++i) {
            CTrigger* t = triggers->m_stages[n][i];
            if (t->GetType() != TRIGGER_ZONE)
                continue;
            CTriggerZone* zone = static_cast<CTriggerZone*>(t);
            zone->update(0);
            // The lowest drawn square (the mission's area is one too, up to the game's ceiling).
            if (zone->IsVisible() && zone->m_zoneType == 0 && !zone->IsHitZone() &&
                (!lid || zone->m_height < lid->m_height))
                lid = zone;
        }
    }
    ASSERT_NE(lid, nullptr) << "a drawn square in the first fighting stage";

    EXPECT_LT(std::fabs(kept.X - lid->m_position.X), lid->m_radius) << "the start lies under the lid";
    EXPECT_LT(std::fabs(kept.Y - lid->m_position.Y), lid->m_radius);
    const float top = lid->m_position.Z + lid->m_height;
    for (const float off : {-500.f, 500.f}) {
        SCOPED_TRACE(off);
        me->m_position = me->m_prevPosition = vec3(kept.X, kept.Y, top + off);
        player->UpdateLife(16);
        EXPECT_EQ(player->m_outOfZone, off > 0.f);
    }
    me->m_position = me->m_prevPosition = kept;
    player->UpdateLife(16);
    EXPECT_FALSE(player->m_outOfZone);
}

} // namespace
