#include "game/UI_SWF/MenuCarousel.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"
#include "menufx/RenderFX.h"

#include <osp/Log.h>

#include <cmath>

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
        if (option1)
            spacing = std::fabs(FlashUtils::GetAbsolutePosition(option0).m_x -
                                FlashUtils::GetAbsolutePosition(option1).m_x) / 20.f;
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
    m_minX = originX - width + optionWidth;
    // A slider no wider than one option (or of no width) cannot move.
    if (!(m_minX <= m_maxX))
        m_minX = m_maxX;
}

float MenuCarousel::Clamp(float x) const
{
    if (!(x >= m_minX))
        return m_minX;
    return x > m_maxX ? m_maxX : x;
}

void MenuCarousel::Grab(int touchX, int touchY)
{
    m_downX = touchX;
    m_downY = touchY;
    const flash::rect bounds = FlashUtils::GetAbsoluteBoundingRect(m_slider);
    m_grabX = static_cast<float>(touchX) - bounds.m_x_min;
    m_grabY = static_cast<float>(touchY) - bounds.m_y_min;
}

float MenuCarousel::SnapTarget(int touchX) const
{
    const float x = static_cast<float>(touchX) - m_grabX;
    // Options that do not step apart leave the slider where it was let go.
    if (!(m_spacing >= 1.f))
        return Clamp(std::trunc(x));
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
