#pragma once
// Moving a movie character to a screen position and giving it a touch
// rectangle, for the front-end screens that scroll or rearrange clips. The
// character stays the movie's; nothing here keeps it.
#include "game/UI_SWF/SWFMenu.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"

namespace CharacterPlacement
{

// Puts the character's origin at screen pixel (x, y) relative to its parent's
// own translation, keeping its scale and rotation, through its private matrix.
inline void MoveTo(flash::character* character, float x, float y)
{
    if (!character)
        return;
    float parentX = 0.0f, parentY = 0.0f;
    if (flash::character* parent = character->get_parent()) {
        parentX = parent->get_matrix().m_[0][2] / 20.0f;
        parentY = parent->get_matrix().m_[1][2] / 20.0f;
    }
    flash::matrix m = character->get_matrix();
    m.m_[0][2] = (x - parentX) * 20.0f;
    m.m_[1][2] = (y - parentY) * 20.0f;
    character->set_matrix(m);
}

// The character's screen bounding box as a touch rectangle with that id: an
// existing one is moved, else one is added at the end, holding its touches.
inline void SetTouchRect(SWFMenu* holder, flash::character* character, int id)
{
    if (!holder || !character)
        return;
    const flash::rect box = FlashUtils::GetAbsoluteBoundingRect(character);
    const int x = int(box.m_x_min), y = int(box.m_y_min);
    const int w = int(box.width()), h = int(box.height());
    if (!holder->AdjustRectangle(id, x, y, w, h))
        holder->AddRectangle(id, x, y, w, h, true);
}

// A new touch rectangle over the character: the first id from the last
// rectangle's id + 1 that no rectangle uses (0 for an empty list). -1 without
// a character.
inline int AddTouchRect(SWFMenu* holder, flash::character* character)
{
    if (!holder || !character)
        return -1;
    int id = 0;
    if (ScreenRect* last = holder->GetLastRect())
        id = last->id + 1;
    while (holder->FindRect(id))
        ++id;
    SetTouchRect(holder, character, id);
    return id;
}

// MoveTo, then the touch rectangle with that id follows the character.
inline void SetPosition(SWFMenu* holder, flash::character* character, float x, float y, int id)
{
    MoveTo(character, x, y);
    if (id != -1)
        SetTouchRect(holder, character, id);
}

} // namespace CharacterPlacement
