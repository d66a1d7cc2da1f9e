#pragma once
// Holder of one Flash menu movie: it owns the movie (a MenuFX, null until Init)
// and the menu states registered with it, takes the touches the game states
// forward, keeps them in four touch cursors fed to the movie at each update, and
// hit-tests them against its touch rectangles so that states can react to fixed
// screen areas. Holders also take game messages.
#include "game/Messages/IMessageListener.h"
#include "game/UI_SWF/AbstractMenu.h"
#include "menufx/MenuFX.h"

#include "core/rect.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// A touch rectangle: inclusive corners in screen pixels. A touch that starts in
// a lock rectangle stays bound to it, clamped into it, until released.
struct ScreenRect
{
    engine::core::rect<int> rect;
    int id = 0;
    void* user = nullptr;
    bool lock = false;

    bool Contains(int x, int y) const
    {
        return x >= rect.TopLeft.X && x <= rect.BottomRight.X && y >= rect.TopLeft.Y && y <= rect.BottomRight.Y;
    }
};

// One finger: the pointer sample, the rectangle it is bound to, its touch id.
struct Cursor : RenderFX::Cursor
{
    // Clamped into a lock rectangle.
    void setPosition(int px, int py);
    void disable();

    ScreenRect* screenRect = nullptr;
    uintptr_t touchId = 0;
    bool active = false;
};

class SWFMenu : public IMessageListener
{
public:
    static const int kCursorCount = 4;

    SWFMenu();
    // Deinit: the movie and the states go with the holder.
    ~SWFMenu() override;

    void OnMessage(MsgObject* msg) override {}
    int GetSenderType() override { return 4; }
    virtual void Init() {}
    // Gives every state a pointer back to this holder.
    virtual void RegisterStates();
    // Deletes the states and the movie.
    virtual void Deinit();
    virtual void ProcessLocalization();
    virtual void Update(unsigned elapsedMs);
    virtual void Render();
    virtual void OnTouch(int x, int y, uintptr_t id);
    virtual void OnUnTouch(int x, int y, uintptr_t id);
    virtual void OnMoveTouch(int x, int y, uintptr_t id);
    virtual void OnGameInterrupt();
    // Releases the four cursors, letting the movie see each finger leave.
    virtual void ClearCursors();

    void AddRectangle(int id, int x, int y, int width, int height, bool lock = false, bool front = false);
    ScreenRect* FindRect(int x, int y);
    ScreenRect* FindRect(int id);
    bool AdjustRectangle(int id, int x, int y, int width, int height);
    ScreenRect* GetRect(int index);
    ScreenRect* GetLastRect();
    int GetRectCount() const { return int(m_rects.size()); }
    void ClearRects();
    // The named registered state (null: the top one) makes its rectangles.
    void CreateTouchRects(const char* name = nullptr);

    // The top state when it is a game menu state, else null.
    AbstractMenu* GetTopState() const;

    // Sends the player's warnings into the game's log (its other lines only
    // while verbose parsing is on, as the menu layer does).
    static void InstallFlashLog();
    // Loads the holder's movie; a movie that fails, or is cut, is named in the log
    // with the player's reason. False when it failed.
    bool LoadMovie(const char* name);
    const Cursor& GetCursor(int index) const { return m_cursors[index]; }

    int m_stringTable = -1;
    std::vector<AbstractMenu*> m_states;
    // The movie; null while no movie is held.
    MenuFX* m_pMenuFX = nullptr;
    int m_keys = 0;
    int m_knobX = 0;
    int m_knobY = 0;

protected:
    // Registers the given states with the movie and this holder.
    void AddStates(std::initializer_list<AbstractMenu*> states);

    Cursor m_cursors[kCursorCount];
    // Each rectangle keeps its address while listed: cursors point at it.
    std::vector<std::unique_ptr<ScreenRect>> m_rects;
    // Set while Update feeds the cursors; a clear asked for meanwhile waits.
    bool m_feedingCursors = false;
    bool m_clearPending = false;
};
