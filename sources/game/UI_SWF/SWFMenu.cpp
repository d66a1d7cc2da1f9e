/*
 * Holds a Flash movie with its menu states and turns the platform's touches into the movie's
 * cursors. Touch calls only record a finger's position and press in a cursor slot and tell the top
 * state; Update later feeds the slots to the movie and frees those that were released. Screen
 * rectangles give touches an id and can confine a finger. The holder owns the movie, the states
 * and the rectangles, while cursors merely point at rectangles, so these pointers are cleared
 * before the rectangles go. Most calls do nothing while no movie is held.
 */
#include "game/UI_SWF/SWFMenu.h"

#include "game/CEngine.h"
#include "strings/MenuStringManager.h"
#include "video/IVideoDriver.h"

#include "base/log.h"
#include "menufx/player_callbacks.h"

#include <osp/Log.h>

#include <algorithm>
#include <string>

namespace
{

// The last warning since the movie load began: a load stops at the warning that
// says why it failed.
std::string s_lastWarning;

// Ordinary messages go straight on to log_callback. A warning loses its trailing line breaks and
// is also kept, so that LoadMovie can quote it as the reason for a failure.
void FlashLog(bool isError, const char* message)
{
    if (!message)
        return;
    if (!isError) {
        log_callback(false, message);
        return;
    }
    std::string line(message);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    s_lastWarning = line;
    __App_info("Flash", __LINE__, "%s", line.c_str());
}

} // namespace

void SWFMenu::InstallFlashLog()
{
    flash::register_log_callback(FlashLog);
}

bool SWFMenu::LoadMovie(const char* name)
{
    if (!m_pMenuFX)
        return false;
    InstallFlashLog();
    // Without this, a failure that gives no warning would be explained by one from an earlier
    // movie.
    s_lastWarning.clear();
    const bool loaded = m_pMenuFX->Load(name);
    const char* why = s_lastWarning.empty() ? "the player gave no reason" : s_lastWarning.c_str();
    if (!loaded)
        __App_info("SWFMenu", __LINE__, "warning: the movie \"%s\" failed to load: %s", name, why);
    else if (m_pMenuFX->IsCut())
        __App_info("SWFMenu", __LINE__,
                   "warning: the movie \"%s\" is cut: its file ends before the length its header states; only "
                   "what it holds plays",
                   name);
    return loaded;
}

void Cursor::setPosition(int px, int py)
{
    if (screenRect && screenRect->lock) {
        // A locking rectangle holds the finger inside its edges, both included: with x from 100 to
        // 149, a finger at 200 is placed at 149.
        const engine::core::rect<int>& r = screenRect->rect;
        px = std::min(std::max(px, r.TopLeft.X), r.BottomRight.X);
        py = std::min(std::max(py, r.TopLeft.Y), r.BottomRight.Y);
    }
    x = float(px);
    y = float(py);
}

void Cursor::disable()
{
    active = false;
    screenRect = nullptr;
    touchId = 0;
}

SWFMenu::SWFMenu() {}

SWFMenu::~SWFMenu()
{
    // The call is qualified because the derived part of the object is already gone here, so no
    // derived Deinit can run.
    SWFMenu::Deinit();
}

AbstractMenu* SWFMenu::GetTopState() const
{
    // Every state a holder registers is a game menu state.
    return m_pMenuFX ? static_cast<AbstractMenu*>(m_pMenuFX->GetCurrentState()) : nullptr;
}

// Takes ownership of the states, which Deinit deletes. RegisterStates is virtual, so a derived
// holder's version runs at the end, once m_states is filled.
void SWFMenu::AddStates(std::initializer_list<AbstractMenu*> states)
{
    std::vector<MenuFX::State*> list;
    for (AbstractMenu* state : states) {
        m_states.push_back(state);
        list.push_back(state);
    }
    if (m_pMenuFX)
        m_pMenuFX->RegisterStates(list.data(), int(list.size()));
    RegisterStates();
}

void SWFMenu::RegisterStates()
{
    for (AbstractMenu* state : m_states)
        state->m_holder = this;
}

void SWFMenu::Deinit()
{
    // The movie is unloaded while the states registered with it still exist; only then are they
    // deleted, and the MenuFX last. A second call finds a null pointer and empty lists and does no
    // harm.
    if (m_pMenuFX)
        m_pMenuFX->Unload();
    for (AbstractMenu* state : m_states)
        delete state;
    m_states.clear();
    delete m_pMenuFX;
    m_pMenuFX = nullptr;
    ClearRects();
    for (Cursor& cursor : m_cursors)
        cursor = Cursor();
}

void SWFMenu::ProcessLocalization()
{
    if (!m_pMenuFX || m_stringTable < 0)
        return;
    const int count = MenuStringManager::getMax(m_stringTable);
    for (int i = 0; i < count; ++i) {
        // Each table entry pairs a text field's path with its text under the same index. Entries
        // without a path are not bound to a field and are skipped.
        const char* path = MenuStringManager::getIndexString(i, m_stringTable);
        if (path && *path)
            m_pMenuFX->SetText(path, MenuStringManager::getString(i, m_stringTable), false);
    }
}

void SWFMenu::Update(unsigned elapsedMs)
{
    if (!m_pMenuFX)
        return;
    ProcessMessages();
    m_pMenuFX->Update(int(elapsedMs), false);
    m_pMenuFX->UpdateInput(m_keys, 0);
    // Keys are fed to the movie once, then forgotten.
    m_keys = 0;
    // A release can change the screen, whose focus may clear the inputs: the
    // clear waits for the end of this loop, or the finger's release would be
    // fed again to the new screen's button under it.
    m_feedingCursors = true;
    for (int i = 0; i < kCursorCount; ++i) {
        Cursor& cursor = m_cursors[i];
        if (!cursor.active)
            continue;
        // A released finger keeps its slot until this point, so that the movie gets one update
        // with pressed at 0 and sees the release; only then is the slot freed.
        m_pMenuFX->UpdateCursor(cursor, i);
        if (!cursor.pressed)
            cursor.disable();
    }
    m_feedingCursors = false;
    if (m_clearPending) {
        m_clearPending = false;
        ClearCursors();
    }
}

void SWFMenu::Render()
{
    if (!m_pMenuFX)
        return;
    if (engine::video::IVideoDriver* driver = CEngine::s_driver) {
        // The size is read at each frame, so the movie follows a change of the driver's viewport.
        const engine::core::rect<int>& viewport = driver->getViewPort();
        m_pMenuFX->SetViewport(0, 0, viewport.getWidth(), viewport.getHeight());
    }
    m_pMenuFX->Render();
}

void SWFMenu::OnTouch(int x, int y, uintptr_t id)
{
    Cursor* cursor = nullptr;
    for (Cursor& c : m_cursors)
        if (!c.active) {
            cursor = &c;
            break;
        }
    // With every slot taken the touch is dropped, and its later moves and release find no slot
    // with its id.
    if (!cursor)
        return;
    cursor->active = true;
    cursor->touchId = id;
    // The rectangle is bound before setPosition, which needs it for the clamping. The state gets
    // the raw coordinates and the rectangle's id, or -1 for none.
    cursor->screenRect = FindRect(x, y);
    const int rectId = cursor->screenRect ? cursor->screenRect->id : -1;
    cursor->setPosition(x, y);
    cursor->pressed = 1;
    if (AbstractMenu* state = GetTopState())
        state->OnTouch(x, y, rectId);
}

void SWFMenu::OnUnTouch(int x, int y, uintptr_t id)
{
    for (Cursor& cursor : m_cursors) {
        if (!cursor.active || cursor.touchId != id)
            continue;
        const int rectId = cursor.screenRect ? cursor.screenRect->id : -1;
        cursor.setPosition(x, y);
        // The slot stays active here: Update still has to pass the release on to the movie.
        cursor.pressed = 0;
        if (AbstractMenu* state = GetTopState())
            state->OnUnTouch(x, y, rectId);
        return;
    }
}

void SWFMenu::OnMoveTouch(int x, int y, uintptr_t id)
{
    for (Cursor& cursor : m_cursors) {
        if (!cursor.active || cursor.touchId != id)
            continue;
        ScreenRect* now = FindRect(x, y);
        ScreenRect* old = cursor.screenRect;
        int moveId = -1;
        int leftId = -1;
        bool left = false;
        // A finger that started in a locking rectangle stays bound to it wherever it goes.
        if (old && old->lock) {
            moveId = old->id;
        } else if (now == old) {
            moveId = old ? old->id : -1;
        } else {
            // Changing rectangles is reported as a release from the old one followed by a move in
            // the new one. From rectangle 3 to a plain rectangle 5, the state gets OnUnTouch with
            // 3, then OnMoveTouch with 5; moving off to no rectangle gives -1 for the move.
            left = old != nullptr;
            leftId = old ? old->id : -1;
            // A lock rectangle binds only a touch that starts in it.
            if (!now || now->lock) {
                cursor.screenRect = nullptr;
                moveId = -1;
            } else {
                cursor.screenRect = now;
                moveId = now->id;
            }
        }
        cursor.setPosition(x, y);
        cursor.pressed = 1;
        if (AbstractMenu* state = GetTopState()) {
            if (left)
                state->OnUnTouch(x, y, leftId);
            state->OnMoveTouch(x, y, moveId);
        }
        return;
    }
}

void SWFMenu::OnGameInterrupt()
{
    if (AbstractMenu* state = GetTopState())
        state->OnGameInterrupt();
}

void SWFMenu::ClearCursors()
{
    if (m_feedingCursors) {
        m_clearPending = true;
        return;
    }
    for (int i = 0; i < kCursorCount; ++i) {
        Cursor& cursor = m_cursors[i];
        if (cursor.pressed) {
            // A pressed cursor is first moved off the screen while still pressed and only then
            // released, so that the release does not count as a click on the button under the
            // finger.
            cursor.x = -500.0f;
            if (m_pMenuFX)
                m_pMenuFX->UpdateCursor(cursor, i);
        }
        cursor.pressed = 0;
        if (m_pMenuFX)
            m_pMenuFX->UpdateCursor(cursor, i);
        cursor.disable();
    }
}

void SWFMenu::AddRectangle(int id, int x, int y, int width, int height, bool lock, bool front)
{
    // Each rectangle has its own allocation, so the cursors' pointers stay valid when the list
    // grows or shifts.
    std::unique_ptr<ScreenRect> r(new ScreenRect());
    // The corners are inclusive, hence the -1: x = 10 with a width of 20 covers 10 to 29.
    r->rect = engine::core::rect<int>(x, y, x + width - 1, y + height - 1);
    r->id = id;
    r->lock = lock;
    if (front)
        m_rects.insert(m_rects.begin(), std::move(r));
    else
        m_rects.push_back(std::move(r));
}

// Where rectangles overlap, the earliest in the list wins, which is why AddRectangle can insert at
// the front.
ScreenRect* SWFMenu::FindRect(int x, int y)
{
    for (const std::unique_ptr<ScreenRect>& r : m_rects)
        if (r->Contains(x, y))
            return r.get();
    return nullptr;
}

ScreenRect* SWFMenu::FindRect(int id)
{
    for (const std::unique_ptr<ScreenRect>& r : m_rects)
        if (r->id == id)
            return r.get();
    return nullptr;
}

bool SWFMenu::AdjustRectangle(int id, int x, int y, int width, int height)
{
    ScreenRect* r = FindRect(id);
    if (!r)
        return false;
    // Changed in place, so a finger bound to this rectangle stays bound and is clamped to the new
    // bounds at its next move.
    r->rect = engine::core::rect<int>(x, y, x + width - 1, y + height - 1);
    return true;
}

ScreenRect* SWFMenu::GetRect(int index)
{
    return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)].get() : nullptr;
}

ScreenRect* SWFMenu::GetLastRect()
{
    return m_rects.empty() ? nullptr : m_rects.back().get();
}

void SWFMenu::ClearRects()
{
    // A finger bound to a rectangle that goes is bound to none.
    for (Cursor& cursor : m_cursors)
        cursor.screenRect = nullptr;
    m_rects.clear();
}

void SWFMenu::CreateTouchRects(const char* name)
{
    if (!m_pMenuFX)
        return;
    // A null name means the current state.
    MenuFX::State* state = name ? m_pMenuFX->GetState(name) : m_pMenuFX->GetCurrentState();
    if (state)
        static_cast<AbstractMenu*>(state)->createTouchRects();
}
