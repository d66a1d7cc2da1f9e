// The front end's lookups of characters by path on its entry, the first and
// those back from a mission, counted in characters looked at
// (RenderFX::GetFindSteps, the same on any machine under any load) against the
// size of the movie's display tree. An entry sets some 600 texts by path, most
// of them names the movie lacks; walking the tree for each looked at it
// hundreds of times over.
#include "FrontEndRun.h"

#include "GameStates/GSUnloadLevel.h"
#include "flash/sprite_instance.h"
#include "menufx/RenderFX.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

class FrontEndLookupsTest : public FrontEndRun
{
protected:
    // Characters in the movie's display tree.
    int64_t TreeSize()
    {
        int64_t count = 0;
        std::vector<flash::character*> todo{Menu()->GetFlashRoot()};
        while (!todo.empty()) {
            flash::character* ch = todo.back();
            todo.pop_back();
            ++count;
            if (auto* clip = flash::cast_to<flash::sprite_instance>(ch))
                for (int i = 0; i < clip->get_display_list().size(); ++i)
                    todo.push_back(clip->get_display_list().get_character(i));
        }
        return count;
    }
};

TEST_F(FrontEndLookupsTest, EnteringTheFrontEndLooksAtItsTreeAFewTimes)
{
    const int64_t before = RenderFX::GetFindSteps();
    StartFrontEnd(0);
    const int64_t tree = TreeSize();
    ASSERT_GT(tree, 1000) << "the movie holds every screen";
    EXPECT_LE(RenderFX::GetFindSteps() - before, 6 * tree) << "entering the front end";
}

TEST_F(FrontEndLookupsTest, BackFromAMissionTheFrontEndLooksAtItsTreeAFewTimes)
{
    StartFrontEnd(0);
    const int64_t tree = TreeSize();
    Game()->m_afterDebriefingChoice = 1;
    const int64_t before = RenderFX::GetFindSteps();
    Enter(new GSUnloadLevel());
    ASSERT_TRUE(RunUntil("GSMenuSWF", 20));
    ASSERT_EQ(Top(), "levelSelection");
    RunFrames(2);
    const int64_t steps = RenderFX::GetFindSteps() - before;
    EXPECT_LE(steps, 6 * tree) << "the unloading and the front end's first frames";
}

} // namespace
