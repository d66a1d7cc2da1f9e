/*
 * Slides a row of option clips under a fixed selector bar. Measure must find the slider before the
 * rest is used, since dragging and snapping work from its place, its limits and the option
 * spacing. A touch runs through Grab, Drag and Release, and then Snap is called once per update
 * until it returns true. Positions come from the movie in twips, 20 to the pixel, and are divided
 * by 20, while bounding rectangles are used as pixels unchanged.
 */
#include "game/UI_SWF/MenuCarousel.h"

#include "game/UI_SWF/SWFMenu.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"
#include "menufx/RenderFX.h"

#include <osp/Log.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool MenuCarousel::Measure(RenderFX* menu, const char* sliderPath, const char* option0Path, const char* option1Path)
{
    m_slider = menu ? menu->Find(sliderPath) : nullptr;
    if (!m_slider) {
        __App_info("MenuCarousel", __LINE__, "warning: no slider \"%s\"", sliderPath);
        return false;
    }
    const flash::point at = FlashUtils::GetAbsolutePosition(m_slider);
    const flash::rect bounds = FlashUtils::GetAbsoluteBoundingRect(m_slider);
    float spacing = 0.f, optionWidth = 0.f;
    flash::character* option0 = menu->Find(option0Path);
    flash::character* option1 = menu->Find(option1Path);
    if (option0) {
        const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(option0);
        optionWidth = r.m_x_max - r.m_x_min;
        // With either option missing the spacing stays 0, and SnapTarget then leaves the slider
        // where it was let go.
        if (option1)
            spacing =
                std::fabs(FlashUtils::GetAbsolutePosition(option0).m_x - FlashUtils::GetAbsolutePosition(option1).m_x) /
                20.f;
    }
    SetGeometry(at.m_x / 20.f, bounds.m_x_max - bounds.m_x_min, optionWidth, spacing);
    return true;
}

void MenuCarousel::SetGeometry(float originX, float width, float optionWidth, float spacing)
{
    m_width = width;
    m_optionWidth = optionWidth;
    m_spacing = spacing;
    m_originX = m_maxX = originX;
    // At the lower limit the slider's last option lies where its first one started: origin 100,
    // width 1400 and option width 100 give -1200, which is also OptionX(13) at a spacing of 100.
    m_minX = originX - width + optionWidth;
    // A slider no wider than one option (or of no width) cannot move.
    if (!(m_minX <= m_maxX))
        m_minX = m_maxX;
}

float MenuCarousel::Clamp(float x) const
{
    // The negated test also sends a NaN to the lower limit.
    if (!(x >= m_minX))
        return m_minX;
    return x > m_maxX ? m_maxX : x;
}

void MenuCarousel::Grab(int touchX, int touchY)
{
    m_downX = touchX;
    m_downY = touchY;
    const flash::rect bounds = FlashUtils::GetAbsoluteBoundingRect(m_slider);
    // This offset stays fixed for the whole drag: a touch at 250 with the slider's left edge at
    // 100 gives 150, so a finger moved to 230 asks for x 80.
    m_grabX = static_cast<float>(touchX) - bounds.m_x_min;
    m_grabY = static_cast<float>(touchY) - bounds.m_y_min;
}

float MenuCarousel::SnapTarget(int touchX) const
{
    const float x = static_cast<float>(touchX) - m_grabX;
    // Options that do not step apart leave the slider where it was let go.
    if (!(m_spacing >= 1.f))
        return Clamp(std::trunc(x));
    // Rounds to the nearest step. With origin 100 and spacing 100, x -130 gives floor(-2.3 + 0.5)
    // = -2 and a target of -100; the half-way x -150 gives -100 as well.
    const float target = m_originX + std::floor((x - m_originX) / m_spacing + 0.5f) * m_spacing;
    return Clamp(std::trunc(target));
}

void MenuCarousel::StartSnap(float fromX, float targetX, float y)
{
    m_startX = m_currentX = fromX;
    m_targetX = targetX;
    m_y = y;
    m_step = 0;
}

bool MenuCarousel::StepSnap()
{
    // The offset counts from the start of the snap and is 0 on the first call. A snap from 100 to
    // 75 shows 100, 90 and 80, then lands on the fourth call, where 70 is past the target and
    // becomes 75.
    const float offset = kSnapStep * static_cast<float>(m_step);
    bool landed;
    if (m_startX < m_targetX) {
        m_currentX = m_startX + offset;
        landed = m_currentX >= m_targetX;
    } else {
        m_currentX = m_startX - offset;
        landed = m_currentX <= m_targetX;
    }
    if (landed)
        m_currentX = m_targetX;
    ++m_step;
    return landed;
}

flash::point MenuCarousel::SliderPosition() const
{
    const flash::point at = FlashUtils::GetAbsolutePosition(m_slider);
    return flash::point(at.m_x / 20.f, at.m_y / 20.f);
}

void MenuCarousel::SetCharacterPosition(flash::character* character, float x, float y)
{
    if (!character)
        return;
    float parentX = 0.f, parentY = 0.f;
    if (flash::character* parent = character->get_parent()) {
        const flash::matrix& local = parent->get_matrix();
        parentX = local.m_[0][2] / 20.f;
        parentY = local.m_[1][2] / 20.f;
    }
    // The matrix is relative to the parent, so the parent's own translation comes off first: x 80
    // under a parent at 30 becomes (80 - 30) * 20 = 1000 twips. The parent's scale and its own
    // ancestors do not enter into it.
    flash::matrix m = character->get_matrix();
    m.m_[0][2] = (x - parentX) * 20.f;
    m.m_[1][2] = (y - parentY) * 20.f;
    character->set_matrix(m);
}

bool MenuCarousel::IsUnder(flash::character* option, const flash::rect& selector, bool centre)
{
    if (!option)
        return false;
    flash::point p;
    if (centre) {
        p = FlashUtils::GetAbsoluteCenter(option);
    } else {
        p = FlashUtils::GetAbsolutePosition(option);
        p.m_x /= 20.f;
        p.m_y /= 20.f;
    }
    return p.m_x >= selector.m_x_min && p.m_x <= selector.m_x_max && p.m_y >= selector.m_y_min &&
           p.m_y <= selector.m_y_max;
}

bool MenuCarouselScreen::Measure(RenderFX* menu)
{
    const std::string slider = std::string(m_state) + ".mcSlider";
    return MenuCarousel::Measure(menu, slider.c_str(), (slider + ".mcOption0").c_str(),
                                 (slider + ".mcOption1").c_str());
}

void MenuCarouselScreen::SetTouchRect(SWFMenu* holder, flash::character* character, int id) const
{
    if (!holder)
        return;
    int x = m_strip.x, y = m_strip.y, w = m_strip.width, h = m_strip.height;
    // Rectangle 0 keeps the strip's fixed x, y and height and takes at most its width from the
    // character; other ids take all four from the character's bounds.
    if (id != 0 || w == 0) {
        if (!character)
            return;
        const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(character);
        w = int(r.m_x_max - r.m_x_min);
        if (id != 0) {
            x = int(r.m_x_min);
            y = int(r.m_y_min);
            h = int(r.m_y_max - r.m_y_min);
        }
    }
    if (!holder->AdjustRectangle(id, x, y, w, h))
        holder->AddRectangle(id, x, y, w, h, true, m_strip.front);
}

void MenuCarouselScreen::Place(SWFMenu* holder, flash::character* character, float x, float y, int id) const
{
    if (!character)
        return;
    // The move comes first because the rectangle is measured from the bounds at the new place.
    SetCharacterPosition(character, x, y);
    SetTouchRect(holder, character, id);
}

void MenuCarouselScreen::CreateStripRect(SWFMenu* holder) const
{
    if (!holder)
        return;
    holder->ClearRects();
    SetTouchRect(holder, m_slider, 0);
}

void MenuCarouselScreen::ShowOption(SWFMenu* holder, int option) const
{
    if (m_slider)
        Place(holder, m_slider, OptionX(option), SliderPosition().m_y, 0);
}

int MenuCarouselScreen::OptionUnderSelector(RenderFX* menu, int count, bool centre) const
{
    if (!menu)
        return -1;
    const flash::rect selector =
        FlashUtils::GetAbsoluteBoundingRect(menu->Find((std::string(m_state) + ".btnBarSelector").c_str()));
    // Edges count as inside, so when two options touch the bar the lower number wins. An option
    // the movie lacks is passed over.
    for (int i = 0; i < count; ++i) {
        char path[96];
        std::snprintf(path, sizeof(path), "%s.mcSlider.mcOption%d", m_state, i);
        if (IsUnder(menu->Find(path), selector, centre))
            return i;
    }
    return -1;
}

void MenuCarouselScreen::ForEachOptionClip(RenderFX* menu, void (*f)(flash::character*, int, const void*),
                                           const void* context) const
{
    if (!menu)
        return;
    // The list is the menu's own and is reused by the next search: copy it.
    const flash::array<flash::character*> found = menu->FindCharacters(menu->Find(m_state), "mcOption", 0);
    for (int i = 0; i < found.size(); ++i) {
        const char* name = found[i]->get_name().c_str();
        // The prefix is 8 characters long: "mcOption12" yields 12, and a clip named just
        // "mcOption" is skipped.
        if (std::strlen(name) > 8)
            f(found[i], std::atoi(name + 8), context);
    }
}

void MenuCarouselScreen::Drag(SWFMenu* holder, int touchX) const
{
    Place(holder, m_slider, DragX(touchX), SliderPosition().m_y, 0);
}

void MenuCarouselScreen::Release(int touchX)
{
    // SnapTarget needs the offset that Grab stored for this touch. The current y is kept so that
    // the snap moves sideways only.
    const flash::point at = SliderPosition();
    StartSnap(at.m_x, SnapTarget(touchX), at.m_y);
}

bool MenuCarouselScreen::Snap(SWFMenu* holder)
{
    const bool landed = StepSnap();
    Place(holder, m_slider, m_currentX, m_y, 0);
    return landed;
}
