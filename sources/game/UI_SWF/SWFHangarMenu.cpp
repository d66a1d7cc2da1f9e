/*
 * Runs the aircraft choice: a carousel in the movie picks an option while a shared 3D scene shows
 * the aircraft. GotFocus readies the scene, selects an option and loads its aircraft if needed;
 * after that UpdateState takes a settled carousel from kSettled to kIdle, by way of kLoading when
 * the option changed, and ShowOption fills in the name, figures, mark and Next button. Next is
 * accepted only in kIdle; it stores the plane in CLevel and the option in m_confirmedOption, from
 * which a later GotFocus restores the selection.
 */
#include "game/UI_SWF/SWFHangarMenu.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/HangarMenuPlanes.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"
#include "menufx/FlashUtils.h"
#include "video/IVideoDriver.h"

#include "CSoundPackDef.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Gives -1 for a mission outside the table, which ShowOption cannot match, since it asks for a
// valid plane first.
int RecommendedPlane()
{
    const int mission = VyreGame::GetInstance()->m_currentMission;
    return mission >= 0 && mission < GameDesign::kMissionCount ? Missions[mission].recommendedPlane : -1;
}

} // namespace

// False also means that the profile is missing or the id is out of range, so callers must check
// the plane themselves, as ShowOption and OnFSCommand do.
bool HangarMenu::IsPlaneLocked(int planeId)
{
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    if (!profile || planeId < 0 || planeId >= GameDesign::kAircraftCount)
        return false;
    return profile->m_aircraftLocked[planeId][0] != 0;
}

void HangarMenu::Create()
{
    if (!m_owner)
        return;
    m_carousel.Measure(m_owner);
    m_nextButton = m_owner->Find("HangarMenu.btnNext");
    m_loading = m_owner->Find("HangarMenu.mcLoading");
    m_recommended = m_owner->Find("HangarMenu.mcRecomended");
    m_stats = m_owner->Find("HangarMenu.mcAircraftInfo.mcAircraftSheet.mcAircraftStat");
    VyreGame* vyre = VyreGame::GetInstance();
    m_menuStrings = vyre->m_menuStrings;
    m_nameStrings = vyre->m_levelSelectionStrings;
    float* post = CLevel::GetInstance()->m_postEffectFactors;
    post[0] = post[1] = 1.0f;
    post[2] = post[3] = 0.8f;
    post[4] = 0.3f;
}

void HangarMenu::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    Hangar3DScene* scene = Hangar3DScene::GetInstance();
    // Only a scene not yet initialised is built here, with touches off meanwhile. The splash
    // texture is released after that, and its pointer cleared so that it is not removed twice.
    if (!scene->IsInitialised()) {
        vyre->SetProcessTouches(false);
        scene->InitScene();
        vyre->SetProcessTouches(true);
        vyre->SetInputBlockCounter(60);
        CLevel* level = CLevel::GetInstance();
        if (level->m_splashTexture) {
            if (CEngine::s_driver)
                CEngine::s_driver->removeTexture(level->m_splashTexture);
            level->m_splashTexture = nullptr;
        }
    }
    LockPlanes();
    m_movedFar = false;
    if (m_holder)
        m_holder->CreateTouchRects();
    m_state = kSettled;
    if (CLevel::GetInstance()->m_playerPlaneId == -1)
        SelectRecommendedPlane(RecommendedPlane());
    else
        SelectOption(m_confirmedOption);
    scene->StartAutoRotate();
    if (m_owner)
        m_owner->SetVisible("BG", false);
    // The selected aircraft's name, figures and Next button as the first settle leaves
    // them, and the aircraft itself in the hall (the warm-up readied its looks), so
    // that the screen's first frame shows them rather than black under "Loading...".
    const int option = GetSelectedPlane();
    ShowOption(option);
    // Set before LoadCurrentPlane, which loads m_currentOption. It also lets the first kSettled
    // find the option unchanged, if the carousel has not moved, and go to kIdle without a second
    // load.
    m_currentOption = option;
    if (scene->GetPlaneOption() != option) {
        LoadCurrentPlane();
        scene->PlaceCamera();
    } else if (m_owner) {
        m_owner->SetVisible(m_loading, false);
    }
    // Keeps the browse sound off for the settle that opening the screen causes.
    m_firstSettleDone = false;
}

void HangarMenu::LoadCurrentPlane()
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->SetProcessTouches(false);
    Hangar3DScene::GetInstance()->LoadPlane(m_currentOption, true);
    vyre->SetProcessTouches(true);
    if (m_owner)
        m_owner->SetVisible(m_loading, false);
}

void HangarMenu::createTouchRects()
{
    m_carousel.CreateStripRect(m_holder);
}

// The first matching option wins; a plane not in the table gives option 0.
void HangarMenu::SelectRecommendedPlane(int planeId)
{
    int option = 0;
    for (int i = 0; i < kHangarOptionCount; ++i)
        if (HangarMenuPlanes[i] == planeId) {
            option = i;
            break;
        }
    SelectOption(option);
}

// Without a profile the locks are set to frame 0; options with no mcLock are passed over.
void HangarMenu::LockPlanes()
{
    if (!m_owner)
        return;
    const bool profile = CProfileManager::GetInstance()->GetCurrentProfile() != nullptr;
    m_carousel.ForEachOption(m_owner, [&](flash::character* option, int number) {
        if (flash::character* lock = m_owner->Find("mcLock", option))
            m_owner->GotoFrame(lock, profile && IsPlaneLocked(HangarPlaneOfOption(number)) ? 1 : 0, false);
    });
}

int HangarMenu::GetSelectedPlane()
{
    return m_carousel.OptionUnderSelector(m_owner, m_optionCount, false);
}

void HangarMenu::UpdateState()
{
    VyreGame* vyre = VyreGame::GetInstance();
    switch (m_state) {
    case kLoading:
        LoadCurrentPlane();
        m_state = kIdle;
        break;
    case kSettled: {
        if (m_firstSettleDone)
            vyre->PlaySound(soundrow::kMenuBrowse, false);
        else
            m_firstSettleDone = true;
        const int option = GetSelectedPlane();
        if (option == m_currentOption) {
            m_state = kIdle;
        } else {
            m_currentOption = option;
            if (m_owner)
                m_owner->SetVisible(m_loading, true);
            // The load is left to the next call, so that the loading mark shown above can be drawn
            // before it starts.
            m_state = kLoading;
        }
        ShowOption(option);
        break;
    }
    default:
        break;
    }
}

void HangarMenu::ShowOption(int option)
{
    if (!m_owner)
        return;
    m_owner->GotoFrame(m_stats, option < 0 ? 0 : option, false);
    // No option under the bar (a slider moved by the movie): no name, no mark.
    const int plane = HangarPlaneOfOption(option);
    const bool valid = plane >= 0 && plane < GameDesign::kPlayerPlaneCount;
    m_owner->SetText("HangarMenu.mcAircraftName.text",
                     valid ? MenuText(PlayerPlanes[plane].nameStringId, m_nameStrings) : "");
    m_owner->SetVisible(m_recommended, valid && plane == RecommendedPlane());
    // OnFSCommand checks the lock again, so this frame is not what keeps a locked aircraft from
    // being chosen.
    m_owner->GotoFrame(m_nextButton, valid && !IsPlaneLocked(plane) ? "idle" : "disabled", false);
    m_owner->SetText("HangarMenu.btnNext.text", MenuText(211, m_menuStrings));
}

void HangarMenu::OnFSCommand(const char* command, const char* argument)
{
    if (command && std::strstr(command, "Next")) {
        const int option = GetSelectedPlane();
        const int plane = HangarPlaneOfOption(option);
        // A tap while the carousel is settling or the aircraft is loading is ignored, so the
        // stored plane is the one on show.
        if (plane >= 0 && m_state == kIdle && !IsPlaneLocked(plane)) {
            m_confirmedOption = option;
            CLevel::GetInstance()->m_playerPlaneId = plane;
            if (m_owner)
                m_owner->PushMenu(frontendstate::WeaponsPacksMenu);
            Hide();
        }
    } else if (command && std::strstr(command, "PopMenu")) {
        // Brings back the background that GotFocus hid.
        if (m_owner)
            m_owner->SetVisible("BG", true);
    }
    AbstractMenu::OnFSCommand(command, argument);
}

void HangarMenu::Render()
{
    Hangar3DScene::GetInstance()->Render();
}
