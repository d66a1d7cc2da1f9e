// Menu holders: touch rectangles, the four cursors and what the top state hears.
#include "game/UI_SWF/SWFMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each callback appends one entry with the coordinates and the rectangle id, so a single string
// comparison checks both the order of the calls and their arguments.
class TouchLog : public AbstractMenu
{
public:
    TouchLog() : AbstractMenu("Touches") {}
    void OnTouch(int x, int y, int id) override { log += "down" + Where(x, y, id); }
    void OnUnTouch(int x, int y, int id) override { log += "up" + Where(x, y, id); }
    void OnMoveTouch(int x, int y, int id) override { log += "move" + Where(x, y, id); }
    static std::string Where(int x, int y, int id)
    {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")#" + std::to_string(id) + " ";
    }
    std::string log;
};

class Holder : public SWFMenu
{
public:
    void Init() override
    {
        // The name pushed here is the one TouchLog gives its base class. The state is added before
        // the push, so the menu already has it when it comes to the top.
        m_pMenuFX = new MenuFX();
        state = new TouchLog();
        AddStates({state});
        m_pMenuFX->PushMenu("Touches");
    }
    TouchLog* state = nullptr;
};

class MenuHolderTest : public ::testing::Test
{
protected:
    void SetUp() override { holder.Init(); }
    Holder holder;
};

TEST_F(MenuHolderTest, RectanglesAreFoundInListOrderWithInclusiveBounds)
{
    holder.AddRectangle(1, 0, 0, 100, 100);
    holder.AddRectangle(2, 50, 50, 100, 100);
    EXPECT_EQ(holder.FindRect(60, 60)->id, 1) << "the earlier wins";
    EXPECT_EQ(holder.FindRect(99, 99)->id, 1);
    // A rectangle ends at its start plus its size minus one: the first covers 0 to 99, so 100
    // falls to the second, which covers 50 to 149.
    EXPECT_EQ(holder.FindRect(100, 100)->id, 2);
    EXPECT_EQ(holder.FindRect(150, 150), nullptr);
    holder.AddRectangle(3, 40, 40, 30, 30, false, true);
    EXPECT_EQ(holder.FindRect(60, 60)->id, 3) << "added in front";
    EXPECT_EQ(holder.GetRect(-1), nullptr);
    EXPECT_EQ(holder.GetRect(holder.GetRectCount()), nullptr);
    // Rectangle 3 went to the front of the list, so the last one is still 2.
    EXPECT_EQ(holder.GetLastRect()->id, 2);
    EXPECT_TRUE(holder.AdjustRectangle(2, 500, 500, 10, 10));
    EXPECT_FALSE(holder.AdjustRectangle(9, 0, 0, 1, 1));
    EXPECT_EQ(holder.FindRect(505, 505)->id, 2);
    holder.ClearRects();
    EXPECT_EQ(holder.GetRectCount(), 0);
}

TEST_F(MenuHolderTest, ALockRectangleHoldsATouchThatStartsInIt)
{
    holder.AddRectangle(0, 20, 290, 175, 155, true);
    holder.AddRectangle(3, 0, 0, 800, 480, true);
    // The point lies in both rectangles and the first listed takes it. The log shows that
    // rectangle's id, 0, not the touch id 7.
    holder.OnTouch(100, 300, 7);
    holder.OnMoveTouch(400, 100, 7);
    EXPECT_EQ(holder.state->log, "down(100,300)#0 move(400,100)#0 ");
    // The last column is 20 + 175 - 1 = 194, and y = 100 is raised to the top edge, 290. The state
    // still hears the raw position.
    EXPECT_EQ(holder.GetCursor(0).x, 194.0f) << "clamped to the rectangle's last column";
    EXPECT_EQ(holder.GetCursor(0).y, 290.0f);
    holder.OnUnTouch(400, 100, 7);
    EXPECT_EQ(holder.state->log, "down(100,300)#0 move(400,100)#0 up(400,100)#0 ");
    holder.Update(16);
    EXPECT_FALSE(holder.GetCursor(0).active) << "released at the update";
}

TEST_F(MenuHolderTest, MovingBetweenRectanglesLeavesOneAndEntersTheOther)
{
    holder.AddRectangle(4, 235, 420, 95, 60);
    holder.AddRectangle(5, 470, 420, 95, 60);
    holder.AddRectangle(0, 20, 290, 175, 155, true);
    holder.OnTouch(250, 430, 1);
    holder.OnMoveTouch(480, 430, 1);
    // This point is inside the lock rectangle, yet the state gets -1 because the touch began in
    // rectangle 4.
    holder.OnMoveTouch(100, 430, 1);
    holder.OnMoveTouch(700, 10, 1);
    EXPECT_EQ(holder.state->log, "down(250,430)#4 up(480,430)#4 move(480,430)#5 up(100,430)#5 move(100,430)#-1 "
                                 "move(700,10)#-1 ")
        << "a lock rectangle binds only a touch that starts in it";
}

TEST_F(MenuHolderTest, AFifthTouchIsIgnoredUntilACursorFreesUp)
{
    for (int id = 1; id <= 5; ++id)
        holder.OnTouch(id * 10, 10, uintptr_t(id));
    EXPECT_EQ(holder.state->log, "down(10,10)#-1 down(20,10)#-1 down(30,10)#-1 down(40,10)#-1 ");
    holder.OnMoveTouch(1, 1, 5);
    holder.OnUnTouch(1, 1, 5);
    EXPECT_EQ(holder.state->log, "down(10,10)#-1 down(20,10)#-1 down(30,10)#-1 down(40,10)#-1 ");
    holder.OnUnTouch(10, 10, 1);
    // A released cursor stays taken until the update, so the new touch has to come after it.
    holder.Update(16);
    holder.OnTouch(60, 10, 5);
    EXPECT_TRUE(holder.GetCursor(0).active) << "the freed cursor is taken";
    holder.ClearCursors();
    for (int i = 0; i < SWFMenu::kCursorCount; ++i)
        EXPECT_FALSE(holder.GetCursor(i).active);
}

TEST_F(MenuHolderTest, DeinitReleasesTheStatesAndTheMovie)
{
    holder.AddRectangle(1, 0, 0, 10, 10);
    // The touch is still down when the holder is torn down.
    holder.OnTouch(5, 5, 1);
    holder.Deinit();
    EXPECT_EQ(holder.m_pMenuFX, nullptr);
    EXPECT_TRUE(holder.m_states.empty());
    EXPECT_EQ(holder.GetRectCount(), 0);
    holder.OnTouch(5, 5, 1); // no menu: the cursor only
    holder.Update(16);
}

} // namespace
