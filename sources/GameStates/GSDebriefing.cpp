/*
 * Runs the screen shown after a mission: entering it tears down the mission's sounds, flash and
 * terrain, puts up the debriefing menu, then credits the current profile with missions, items and
 * planes and saves it. Update and Render only pass through to the menu, so they need OnEnter to
 * have run first. OnExit closes the accounts of the session, frees the menu and leaves flags in
 * VyreGame that tell what follows. The profile's experience before and after the mission links the
 * two ends: OnEnter rewards the difference, OnExit levels it out.
 */
#include "GameStates/GSDebriefing.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Game_Design/UnlockingScheme.h"
#include "game/Levels/CLevel.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "menufx/RenderFX.h"
#include "game/UI_SWF/SWFDebriefingMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"

#include "CSoundPackDef.h"

namespace
{

// Guards the tables indexed by mission: both a negative number and the one past the last mission
// are turned away.
bool IsMission(int mission)
{
    return mission >= 0 && mission < GameDesign::kMissionCount;
}

} // namespace

GSDebriefing::~GSDebriefing()
{
    delete m_menu;
}

void GSDebriefing::OnEnter(IGame* game, unsigned now)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    vyre->StopAllSounds();
    vyre->SWFDeinit();
    RenderFX::Finalize();
    // The terrain's tiles go before the debriefing's movie loads.
    if (level->m_terrainNode)
        level->m_terrainNode->remove();
    level->m_terrainNode = nullptr;

    m_menu = new SWFDebriefingMenu();
    InitializeFlash(0);
    m_menu->Init();
    if (m_menu->m_pMenuFX)
        m_menu->m_pMenuFX->PushMenu(debriefstate::XPMenu);

    CProfileManager* profiles = CProfileManager::GetInstance();
    CUserProfile* profile = profiles->GetCurrentProfile();
    // Without a profile the menu is already up and still runs; only the rewards and the save are
    // skipped.
    if (!profile)
        return;
    const int mission = vyre->m_currentMission;
    if (!level->m_multiplayer) {
        AchievementsManager* achievements = AchievementsManager::GetInstance();
        achievements->CheckStory();
        achievements->CheckSurvivalist();
        achievements->CheckImmortal(false);
        achievements->CheckUndying(false);
        const int next = mission + 1;
        if (IsMission(next)) {
            profile->m_missionLocked[next] = 0;
            // After the first mission the second is offered only while the third is locked.
            if (!(next == 1 && profile->m_missionLocked[2] == 0))
                profile->m_lastMission = next;
        }
    }
    // Starts one above the level already rewarded: going from level 3 to 5 unlocks the rows 4 and
    // 5, and with no level gained from exceeds to, so the loop does not run.
    const int from = UnlockingScheme::GetPlayerLevel(profile->m_experienceBefore) + 1;
    const int to = UnlockingScheme::GetPlayerLevel(profile->m_experience);
    for (int playerLevel = from > 0 ? from : 0; playerLevel <= to && playerLevel < UnlockingScheme::kLevelCount;
         ++playerLevel)
        profile->UnlockItems(UnlockingScheme::LevelUpUnlocks[playerLevel]);
    if (!level->m_multiplayer && IsMission(mission))
        profile->UnlockPlane(UnlockingScheme::CompleteMissionPlaneUnlocked[mission]);
    // Saved last, so that the file holds the unlocks made above.
    if (const char* fileName = profiles->GetCurrentFileName())
        profile->Save(fileName);
}

void GSDebriefing::Update(IGame* game, unsigned elapsedMs)
{
    m_menu->Update(elapsedMs);
}

void GSDebriefing::Render(IGame* game)
{
    BeginFrame(engine::video::SColor(255, 0, 0, 0));
    m_menu->Render();
    EndFrame();
}

SWFMenu* GSDebriefing::GetCurrentMenu()
{
    return m_menu;
}

void GSDebriefing::OnExit(IGame* game)
{
    VyreGame* vyre = VyreGame::GetInstance();
    CLevel* level = CLevel::GetInstance();
    CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile();
    AchievementsManager::GetInstance()->ResetSessionAchievements();
    if (profile) {
        profile->ResetSessionUnlocks();
        // The gain counts as rewarded from here on; otherwise the next debriefing would walk the
        // same levels again.
        profile->m_experienceBefore = profile->m_experience;
    }
    Statistics::GetInstance()->ResetMissionCounters();

    m_menu->Deinit();
    RenderFX::Finalize();
    delete m_menu;
    // The destructor deletes m_menu too, so it must be null after this delete.
    m_menu = nullptr;

    vyre->m_afterDebriefingChoice = 0;
    vyre->m_campaignFinished = false;
    vyre->m_multiplayerEnded = false;
    const int next = vyre->m_currentMission + 1;
    if (level->m_multiplayer) {
        vyre->m_multiplayerEnded = true;
        // Cleared only once the branch has read it, as it decides which flag is raised.
        level->m_multiplayer = false;
    } else if (next < GameDesign::kMissionCount) {
        vyre->m_afterDebriefingChoice = 1;
        vyre->m_selectedMission = next;
    } else if (profile && profile->m_firstCompletion) {
        // Raised only the first time a profile finishes the last mission.
        vyre->m_campaignFinished = true;
        profile->m_firstCompletion = false;
    }
    SetSoundsNeeded({soundrow::kXpCount, soundrow::kXpCountEnd}, false);
}
