/*
 * Fills in the loading movie, draws a tip picture under it and keeps its one progress label
 * current while a level loads. Init chooses the hint, the mission picture and the tip, and writes
 * the label at 0 %. After that the static functions reach the screen through the game's
 * m_loadingMenu, and do nothing when it is null or holds no movie. The tip texture belongs to this
 * object until FreeResources hands it back to the driver.
 */
#include "game/UI_SWF/SWFLoadMenu.h"

#include "game/CEngine.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"
#include "video/IVideoDriver.h"
#include "flash/character.h"

#include <cstdio>
#include <string>

unsigned char SWFLoadMenu::s_LastHint = 5;

void SWFLoadMenu::Init()
{
    if (!m_pMenuFX) {
        m_pMenuFX = new MenuFX();
        LoadMovie("VYREload.swf");
    }
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    m_pMenuFX->SetVisible("btnBack", false);
    m_pMenuFX->SetVisible("pages", false);
    // One number picks both the hint clip and the tip file, so they match: with 5, mcHint1 to
    // mcHint4 are hidden and tip_05.png is read. The copy is needed because s_LastHint moves on at
    // the end, here back to 1.
    const int hint = s_LastHint;
    for (int n = 1; n <= 5; ++n) {
        if (n == hint)
            continue;
        char name[16];
        std::snprintf(name, sizeof(name), "mcHint%d", n);
        m_pMenuFX->SetVisible(name, false);
    }
    // The mission being loaded: its picture (a clip with a frame per mission)
    // and its name, when the movie has them.
    VyreGame* vyre = VyreGame::GetInstance();
    const int mission = vyre->m_currentMission;
    if (flash::character* picture = m_pMenuFX->Find("mcMission"))
        m_pMenuFX->GotoFrame(picture, mission, false);
    if (m_pMenuFX->Find("mcMissionName.text")) {
        const char* name = MenuStringManager::getString(mission, vyre->m_levelSelectionStrings);
        m_pMenuFX->SetText("mcMissionName.text", name ? name : "");
    }
    // The label as the load's first step will set it, so that the screen's first
    // frame shows it rather than an empty line.
    SetProgress(ProgressText(0).c_str());
    // A picture left from an earlier Init goes back to the driver before m_tip is overwritten, or
    // its pointer would be lost.
    FreeResources();
    if (engine::video::IVideoDriver* driver = CEngine::s_driver) {
        char picture[32];
        std::snprintf(picture, sizeof(picture), "tip_0%d.png", hint);
        m_tip = driver->getTexture(picture);
    }
    s_LastHint = static_cast<unsigned char>(hint >= 5 ? 1 : hint + 1);
}

void SWFLoadMenu::Deinit()
{
    SWFMenu::Deinit();
    FreeResources();
}

void SWFLoadMenu::Render()
{
    if (m_tip && CEngine::s_driver) {
        engine::video::IVideoDriver* driver = CEngine::s_driver;
        // The tip has its own 2D scene, closed before the movie renders, so that the movie draws
        // over it. It covers 800 by 348 pixels from y = 60, down to y = 408.
        driver->beginScene2D();
        driver->draw2DImage(m_tip, engine::core::position2d<int>(0, 60), engine::core::rect<int>(0, 0, 800, 348),
                            nullptr, engine::video::SColor(255, 255, 255, 255), false);
        driver->endScene2D();
    }
    SWFMenu::Render();
}

std::string SWFLoadMenu::ProgressText(int percent)
{
    return " " + std::to_string(percent) + "%";
}

void SWFLoadMenu::ShowProgress(const char* progress)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (SWFLoadMenu* menu = vyre ? vyre->m_loadingMenu : nullptr)
        menu->SetProgress(progress);
}

void SWFLoadMenu::SetProgress(const char* progress)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (!vyre || !m_pMenuFX)
        return;
    const char* label = MenuStringManager::getString(216, vyre->m_menuStrings);
    // A missing menu string leaves the progress alone in the label, and a null progress leaves the
    // string alone.
    std::string text = label ? label : "";
    text += progress ? progress : "";
    m_pMenuFX->SetText("mcLoading.text", text.c_str(), false);
}

void SWFLoadMenu::ShowMenuString(int id)
{
    VyreGame* vyre = VyreGame::GetInstance();
    SWFLoadMenu* menu = vyre ? vyre->m_loadingMenu : nullptr;
    if (!menu || !menu->m_pMenuFX)
        return;
    const char* text = MenuStringManager::getString(id, vyre->m_menuStrings);
    menu->m_pMenuFX->SetText("mcLoading.text", text ? text : "", false);
}

void SWFLoadMenu::FreeResources()
{
    if (m_tip && CEngine::s_driver)
        CEngine::s_driver->removeTexture(m_tip);
    // Clearing the pointer makes a second call harmless, such as Deinit after the tip was already
    // released.
    m_tip = nullptr;
}
