// The road from the main menu to a mission in the running application on the
// headless host, over the front-end movie as the build writes it: level
// selection and its carousel, the briefing, the hangar, the weapon packs, and
// what their fscommands change.
#include "FrontEndRun.h"

#include "GameStates/GSLoadLevel.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Profiles/CUserProfile.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/HangarMenuPlanes.h"
#include "game/UI_SWF/SWFHangarMenu.h"
#include "game/UI_SWF/LevelSelectionMenu.h"
#include "game/UI_SWF/SWFBriefing.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "game/UI_SWF/SWFWeaponsMenu.h"
#include "flash/sprite_instance.h"
#include "menufx/MenuFX.h"
#include "scene/ICameraSceneNode.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class HangarMenusTest : public FrontEndRun
{
protected:
    void SetUp() override
    {
        Hangar3DScene::GetInstance()->ReleaseScene();
        FrontEndRun::SetUp();
    }
    void TearDown() override
    {
        Hangar3DScene::GetInstance()->ReleaseScene();
        FrontEndRun::TearDown();
    }

    // The front end with a profile whose next mission is the given one
    // (everything open), on the main menu.
    void Start(int nextMission)
    {
        StartFrontEnd(nextMission);
        Press({{"PushMenu", "MainMenu"}});
        ASSERT_EQ(Top(), "MainMenu");
    }
    // A finger dragged along the carousel strip and let go, then the frames
    // of the snap until the carousel is still.
    void Drag(int fromX, int toX, int y = 370)
    {
        run->TouchPressed(fromX, y, 0);
        RunFrames(1);
        const int step = toX > fromX ? 80 : -80;
        for (int x = fromX; (toX - x) * step > 0; x += step) {
            run->TouchMoved(x, y, 0);
            RunFrames(1);
        }
        run->TouchMoved(toX, y, 0);
        RunFrames(1);
        run->TouchReleased(toX, y, 0);
        RunFrames(1);
        for (int i = 0; i < 40 && !Still(); ++i)
            RunFrames(1);
        EXPECT_TRUE(Still());
    }
    // The top screen's carousel has settled.
    bool Still()
    {
        MenuFX::State* top = Menu()->GetCurrentState();
        if (auto* s = dynamic_cast<LevelSelectionMenu*>(top))
            return s->m_state == LevelSelectionMenu::kIdle;
        if (auto* s = dynamic_cast<HangarMenu*>(top))
            return s->m_state == HangarMenu::kIdle;
        if (auto* s = dynamic_cast<WeaponsMenu*>(top))
            return s->m_state == WeaponsMenu::kIdle;
        return true;
    }

    // The frame label a clip shows, "" for none.
    std::string Label(const char* path)
    {
        auto* sprite = dynamic_cast<flash::sprite_instance*>(Menu()->Find(path));
        if (!sprite)
            return "(none)";
        for (const char* label : {"idle", "disabled"})
            if (sprite->get_frameid_from_label(label) == sprite->get_current_frame())
                return label;
        return "";
    }
    static std::string Or(const char* text) { return text ? text : "(none)"; }
    std::string Strings(int index) { return Or(MenuStringManager::getString(index, Game()->m_levelSelectionStrings)); }
    std::string MenuText(int index) { return Or(MenuStringManager::getString(index, Game()->m_menuStrings)); }
    CUserProfile* Profile() { return CProfileManager::GetInstance()->GetCurrentProfile(); }

    // Level selection, the briefing of the preselected mission, the hangar.
    void ToHangar()
    {
        Press({{"PushMenu", "levelSelection"}});
        RunFrames(2);
        Press({{"Next", ""}});
        ASSERT_EQ(Top(), "levelBriefing");
        // A real tap on the briefing's Next: the hangar's focus clears the
        // inputs, which must not feed the same release to the hangar's Next
        // under the finger (and on through the packs to the mission).
        run->TouchPressed(670, 434, 0);
        RunFrames(2);
        run->TouchReleased(670, 434, 0);
        RunFrames(3);
        ASSERT_EQ(Top(), "HangarMenu");
        ASSERT_STREQ(static_cast<GameState*>(Game()->GetCurrentState())->GetName(), "GSMenuSWF");
        Game()->SetInputBlockCounter(0);
        RunFrames(3);
    }
};

TEST_F(HangarMenusTest, LevelSelectionOpensOnThePreselectedMissionWithItsTexts)
{
    Start(3);
    Press({{"PushMenu", "levelSelection"}});
    RunFrames(2);
    auto* levels = State<LevelSelectionMenu>("levelSelection");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->getSelectedLevel(), 3);
    EXPECT_EQ(levels->m_state, LevelSelectionMenu::kIdle);
    // Numbered from one, as the briefing numbers it.
    EXPECT_EQ(Text("levelSelection.topInfo.mcTopInfo.text"), Strings(14) + " 4\n");
    EXPECT_EQ(Text("levelSelection.mcMissionInfo.mcTextMission.text"), "Sugarloaf");
    EXPECT_EQ(Text("levelSelection.mcMissionInfo.mcTextLocation.text"), Strings(19));
    EXPECT_EQ(Text("levelSelection.mcMissionInfo.mcTextBriefing.text"), Strings(33));
    EXPECT_EQ(Menu()->Find("levelSelection.mcMissionInfo.mcImage")->get_current_frame(), 3);
    EXPECT_EQ(Text("levelSelection.btnNext.text"), MenuText(211));
    EXPECT_EQ(Label("levelSelection.btnNext"), "idle");

    // A drag two cards to the left settles on mission 5; the first one is
    // "Mission 1", as its briefing heads it (it read "Training").
    Drag(400, 140);
    EXPECT_EQ(levels->getSelectedLevel(), 5);
    EXPECT_EQ(Text("levelSelection.mcMissionInfo.mcTextMission.text"), Strings(5));
    EXPECT_EQ(Text("levelSelection.topInfo.mcTopInfo.text"), Strings(14) + " 6\n");
    Drag(200, 790);
    EXPECT_EQ(levels->getSelectedLevel(), 0) << "the carousel stops at its first card";
    EXPECT_EQ(Text("levelSelection.topInfo.mcTopInfo.text"), Strings(14) + " 1\n");
    for (int k = 0; k < 3; ++k)
        Drag(790, 10);
    EXPECT_EQ(levels->getSelectedLevel(), 13) << "and at its last";

    // A locked mission shows a lock and a disabled Next, which does nothing.
    Profile()->m_missionLocked[13] = 1;
    Press({{"PopMenu", ""}});
    Press({{"PushMenu", "levelSelection"}});
    RunFrames(2);
    EXPECT_EQ(levels->getSelectedLevel(), 3) << "each visit starts on the preselection";
    for (int k = 0; k < 2; ++k)
        Drag(790, 10);
    EXPECT_EQ(levels->getSelectedLevel(), 13);
    EXPECT_EQ(Menu()->Find("levelSelection.mcSlider.mcOption13.mcLock")->get_current_frame(), 1);
    EXPECT_EQ(Menu()->Find("levelSelection.mcSlider.mcOption12.mcLock")->get_current_frame(), 0);
    EXPECT_EQ(Label("levelSelection.btnNext"), "disabled");
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "levelSelection");
}

// The commands of the road and what each changes.
TEST_F(HangarMenusTest, NextOnEachScreenTakesTheChoiceAndOpensTheNext)
{
    Start(3);
    CLevel* level = CLevel::GetInstance();
    level->m_multiplayer = true;
    Press({{"PushMenu", "levelSelection"}});
    RunFrames(2);
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "levelBriefing");
    EXPECT_EQ(Game()->m_currentMission, 3);
    EXPECT_EQ(Game()->m_selectedMission, 3);
    EXPECT_EQ(level->m_missionIndex, 3);
    EXPECT_EQ(level->m_playerPlaneId, -1);
    EXPECT_FALSE(level->m_multiplayer);
    EXPECT_EQ(level->m_multiplayerCount, 1);

    // The briefing names the mission by its number from one.
    EXPECT_EQ(Text("levelBriefing.topInfo.mcTopInfo.text"), Strings(14) + " 4");
    EXPECT_EQ(Text("levelBriefing.mcMissionBriefing.mcTextMission.text"), "Sugarloaf");
    EXPECT_EQ(Text("levelBriefing.mcMissionBriefing.mcTextLocation.text"), Strings(19));
    Press({{"PushMenu", "HangarMenu"}});
    EXPECT_EQ(Top(), "HangarMenu");
    // The first visit builds the scene and blocks the input for 60 updates.
    EXPECT_EQ(Game()->GetInputBlockCounter(), 59);
    Game()->SetInputBlockCounter(0);
    RunFrames(3);

    // The hangar selects the mission's recommended aircraft.
    auto* hangar = State<HangarMenu>("HangarMenu");
    ASSERT_NE(hangar, nullptr);
    const int recommended = Missions[3].recommendedPlane;
    ASSERT_GE(hangar->GetSelectedPlane(), 0);
    EXPECT_EQ(HangarMenuPlanes[hangar->GetSelectedPlane()], recommended);
    EXPECT_EQ(hangar->m_state, HangarMenu::kIdle);
    EXPECT_EQ(Text("HangarMenu.mcAircraftName.text"), Strings(PlayerPlanes[recommended].nameStringId));
    EXPECT_TRUE(Menu()->IsVisible("HangarMenu.mcRecomended"));
    EXPECT_FALSE(Menu()->IsVisible("HangarMenu.mcLoading"));
    EXPECT_FALSE(Menu()->IsVisible("BG")) << "the 3D hangar shows through";
    EXPECT_EQ(Label("HangarMenu.btnNext"), "idle");
    ASSERT_NE(Hangar3DScene::GetInstance()->GetPlaneNode(), nullptr);

    // Another aircraft: not the recommended one.
    Drag(400, 270);
    const int option = hangar->GetSelectedPlane();
    ASSERT_GE(option, 0);
    const int plane = HangarMenuPlanes[option];
    EXPECT_NE(plane, recommended);
    EXPECT_FALSE(Menu()->IsVisible("HangarMenu.mcRecomended"));
    EXPECT_EQ(Text("HangarMenu.mcAircraftName.text"), Strings(PlayerPlanes[plane].nameStringId));
    EXPECT_EQ(Menu()->Find("HangarMenu.mcAircraftInfo.mcAircraftSheet.mcAircraftStat")->get_current_frame(), option);

    // A locked aircraft cannot be taken.
    Profile()->m_aircraftLocked[plane][0] = 1;
    Press({{"PopMenu", ""}});
    EXPECT_TRUE(Menu()->IsVisible("BG")) << "Back shows the background again";
    EXPECT_EQ(Top(), "levelBriefing");
    Press({{"PushMenu", "HangarMenu"}});
    RunFrames(3);
    Drag(400, 270);
    EXPECT_EQ(hangar->GetSelectedPlane(), option);
    EXPECT_EQ(Label("HangarMenu.btnNext"), "disabled");
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "HangarMenu");
    Profile()->m_aircraftLocked[plane][0] = 0;
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "WeaponsPacksMenu");
    EXPECT_EQ(level->m_playerPlaneId, plane);
    RunFrames(2);

    // The packs of that aircraft: the first one selected, its weapons shown.
    auto* packs = State<WeaponsMenu>("WeaponsPacksMenu");
    ASSERT_NE(packs, nullptr);
    EXPECT_EQ(packs->GetSelectedWeaponPack(), 0);
    const WeaponPack& first = PlayerPlanes[plane].packs[0];
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponJoint.text"), MenuText(631 + first.m_weapons[0].m_type));
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponSpecialLeft.text"), MenuText(631 + first.m_weapons[2].m_type));
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponJointAmmo.text"), std::to_string(first.m_weapons[0].m_ammo));
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponFlaresAmmo.text"), std::to_string(first.m_weapons[1].m_ammo));
    // The name carries a number only when the card shows one: both or neither.
    const bool twin =
        PlayerPlanes[plane].packs[1].m_mode == first.m_mode || PlayerPlanes[plane].packs[2].m_mode == first.m_mode;
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWpackName.text"), MenuText(628 + first.m_mode) + (twin ? " 1" : ""));
    EXPECT_EQ(Text("WeaponsPacksMenu.mcSlider.mcOption0.txtNumber.text"), twin ? "1" : "");
    EXPECT_EQ(Menu()->Find("WeaponsPacksMenu.weaponsBox1.mcSlotIcon1")->get_current_frame(),
              int(first.m_weapons[1].m_type));
    EXPECT_EQ(Menu()->Find("WeaponsPacksMenu.mcSlider.mcOption2")->get_current_frame(),
              PlayerPlanes[plane].packs[2].m_mode);
    // Each card shows the weapons its pack carries, left to right, and blank
    // icons after them (the cards showed no weapon).
    for (int pack = 0; pack < 3; ++pack) {
        std::vector<int> carried, shown;
        for (const auto& weapon : PlayerPlanes[plane].packs[pack].m_weapons)
            if (weapon.m_type != 0)
                carried.push_back(int(weapon.m_type));
        carried.resize(4, 0);
        for (int k = 0; k < 4; ++k) {
            const std::string path =
                "WeaponsPacksMenu.mcSlider.mcOption" + std::to_string(pack) + ".mcPackWeapon" + std::to_string(k);
            ASSERT_NE(Menu()->Find(path.c_str()), nullptr) << path;
            shown.push_back(Menu()->Find(path.c_str())->get_current_frame());
        }
        EXPECT_EQ(shown, carried) << "pack " << pack;
        EXPECT_NE(shown[0], 0) << "pack " << pack << " carries a weapon";
    }

    // The second pack, locked: Next does nothing.
    Profile()->m_aircraftLocked[plane][2] = 1;
    Drag(400, 270);
    ASSERT_EQ(packs->GetSelectedWeaponPack(), 1);
    EXPECT_EQ(Label("WeaponsPacksMenu.btnNext"), "disabled");
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "WeaponsPacksMenu");
    Profile()->m_aircraftLocked[plane][2] = 0;

    // A new profile goes through the initial settings, alone on the stack.
    Profile()->m_initialSettingsPending = true;
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "initialSettings");
    EXPECT_EQ(Menu()->GetStackSize(), 1);
    EXPECT_EQ(level->m_weaponPackIndex, 1);
    EXPECT_FALSE(Hangar3DScene::GetInstance()->IsInitialised()) << "the next hangar visit rebuilds the scene";
}

// Each screen of the road is whole as it is pushed, before a frame of its own has
// run: its texts, its Next and its figures are not left to its first update.
TEST_F(HangarMenusTest, EachScreenOfTheRoadIsWholeAsItIsPushed)
{
    Start(3);
    // What each screen showed when last left, in another language.
    const char* stale[] = {"levelSelection.btnNext.text",       "HangarMenu.btnNext.text",
                           "HangarMenu.mcAircraftName.text",    "WeaponsPacksMenu.btnNext.text",
                           "WeaponsPacksMenu.mcWpackName.text", "WeaponsPacksMenu.mcWeaponJointAmmo.text"};
    for (const char* path : stale)
        Menu()->SetText(path, "stale");
    Profile()->m_missionLocked[3] = 1;
    Menu()->OnFSCommand("PushMenu", "levelSelection");
    EXPECT_EQ(Text("levelSelection.btnNext.text"), MenuText(211));
    EXPECT_EQ(Label("levelSelection.btnNext"), "disabled") << "the preselected mission is locked";
    Profile()->m_missionLocked[3] = 0;
    RunFrames(2);
    Press({{"Next", ""}});
    ASSERT_EQ(Top(), "levelBriefing");

    Menu()->OnFSCommand("PushMenu", "HangarMenu");
    ASSERT_EQ(Top(), "HangarMenu");
    auto* hangar = State<HangarMenu>("HangarMenu");
    const int option = hangar->GetSelectedPlane();
    ASSERT_GE(option, 0);
    EXPECT_EQ(Text("HangarMenu.mcAircraftName.text"), Strings(PlayerPlanes[HangarMenuPlanes[option]].nameStringId));
    EXPECT_EQ(Text("HangarMenu.btnNext.text"), MenuText(211));
    EXPECT_EQ(Menu()->Find("HangarMenu.mcAircraftInfo.mcAircraftSheet.mcAircraftStat")->get_current_frame(), option);
    EXPECT_TRUE(Menu()->IsVisible("HangarMenu.mcRecomended"));
    // Its aircraft is in the hall already, no "Loading..." over it, and the camera
    // on the orbit that frames it.
    Hangar3DScene* scene = Hangar3DScene::GetInstance();
    EXPECT_NE(scene->GetPlaneNode(), nullptr);
    EXPECT_FALSE(Menu()->IsVisible("HangarMenu.mcLoading"));
    ASSERT_NE(scene->GetCamera(), nullptr);
    const engine::core::vector3df camera = scene->GetCamera()->getPosition();
    scene->PlaceCamera();
    EXPECT_LT(camera.getDistanceFrom(scene->GetCamera()->getPosition()), 1e-3f);
    Game()->SetInputBlockCounter(0);
    RunFrames(3);

    // Back to the briefing: its typing starts again from an empty text, not from the
    // text it had typed.
    Menu()->OnFSCommand("PopMenu", "");
    ASSERT_EQ(Top(), "levelBriefing");
    EXPECT_EQ(Text("levelBriefing.mcMissionBriefing.textBriefing.text"), "");
    Menu()->OnFSCommand("PushMenu", "HangarMenu");
    RunFrames(3);

    Menu()->OnFSCommand("Next", "");
    ASSERT_EQ(Top(), "WeaponsPacksMenu");
    const WeaponPack& first = PlayerPlanes[HangarMenuPlanes[option]].packs[0];
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponJointAmmo.text"), std::to_string(first.m_weapons[0].m_ammo));
    EXPECT_NE(Text("WeaponsPacksMenu.mcWpackName.text"), "stale");
    EXPECT_EQ(Text("WeaponsPacksMenu.btnNext.text"), MenuText(211));
    EXPECT_EQ(Label("WeaponsPacksMenu.btnNext"), "idle");
    EXPECT_FALSE(Menu()->IsVisible("WeaponsPacksMenu.mcLoading")) << "nothing loads on the packs";
}

TEST_F(HangarMenusTest, NextOnThePacksStartsTheMissionForAKnownProfile)
{
    Start(1);
    ToHangar();
    Press({{"Next", ""}});
    ASSERT_EQ(Top(), "WeaponsPacksMenu");
    RunFrames(2);
    Press({{"Next", ""}});
    EXPECT_STREQ(static_cast<GameState*>(Game()->GetCurrentState())->GetName(), "GSLoadLevel");
    EXPECT_EQ(CLevel::GetInstance()->m_weaponPackIndex, 0);
    EXPECT_EQ(CLevel::GetInstance()->m_playerPlaneId, Missions[1].recommendedPlane);
}

TEST_F(HangarMenusTest, TheBriefingTypesOneCharacterPerUpdateOnce25MsHavePassed)
{
    Start(2);
    Press({{"PushMenu", "levelSelection"}});
    RunFrames(2);
    Press({{"Next", ""}});
    ASSERT_EQ(Top(), "levelBriefing");
    const std::string briefing = MenuText(235 + 2);
    ASSERT_GT(briefing.size(), 20u);
    auto* state = State<SWFBriefing>("levelBriefing");
    ASSERT_NE(state, nullptr);
    const int shown = state->m_shown;
    EXPECT_GE(shown, 1) << "the first update shows the first character at once";
    int count = shown;
    unsigned lastChange = state->m_lastTime;
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        if (state->m_shown == count)
            continue;
        EXPECT_EQ(state->m_shown, count + 1) << "one character per update at most";
        EXPECT_GT(state->m_lastTime - lastChange, SWFBriefing::kTypingDelay);
        count = state->m_shown;
        lastChange = state->m_lastTime;
    }
    EXPECT_GE(count, shown + 5);
    EXPECT_EQ(Text("levelBriefing.mcMissionBriefing.textBriefing.text"), briefing.substr(0, count));
    // Typing starts again after the screen was hidden.
    Press({{"PopMenu", ""}});
    EXPECT_EQ(state->m_shown, 0);
}

// Nothing under a selector bar, or no aircraft chosen: empty slots and a
// Next that does nothing, never an index of -1.
TEST_F(HangarMenusTest, NoPackOrAircraftUnderTheBarIsNeverUsedAsAnIndex)
{
    Start(1);
    ToHangar();
    Press({{"Next", ""}});
    ASSERT_EQ(Top(), "WeaponsPacksMenu");
    RunFrames(2);
    auto* packs = State<WeaponsMenu>("WeaponsPacksMenu");
    // The movie moves the slider away from the bar.
    MenuCarousel::SetCharacterPosition(packs->m_carousel.m_slider, 700.f, packs->m_carousel.SliderPosition().m_y);
    packs->m_state = WeaponsMenu::kSettled;
    RunFrames(2);
    EXPECT_EQ(packs->GetSelectedWeaponPack(), -1);
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWeaponJoint.text"), "");
    EXPECT_EQ(Label("WeaponsPacksMenu.btnNext"), "disabled");
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "WeaponsPacksMenu");
    EXPECT_STREQ(static_cast<GameState*>(Game()->GetCurrentState())->GetName(), "GSMenuSWF");

    // Reached with no aircraft chosen.
    CLevel::GetInstance()->m_playerPlaneId = -1;
    packs->SelectOption(0);
    packs->m_state = WeaponsMenu::kSettled;
    RunFrames(2);
    EXPECT_EQ(packs->GetSelectedWeaponPack(), 0);
    EXPECT_EQ(Text("WeaponsPacksMenu.mcWpackName.text"), "");
    Press({{"Next", ""}});
    EXPECT_STREQ(static_cast<GameState*>(Game()->GetCurrentState())->GetName(), "GSMenuSWF");

    // The hangar with its slider moved off the bar.
    Press({{"PopMenu", ""}});
    ASSERT_EQ(Top(), "HangarMenu");
    RunFrames(2);
    auto* hangar = State<HangarMenu>("HangarMenu");
    MenuCarousel::SetCharacterPosition(hangar->m_carousel.m_slider, 700.f, hangar->m_carousel.SliderPosition().m_y);
    hangar->m_state = HangarMenu::kSettled;
    RunFrames(3);
    EXPECT_EQ(hangar->GetSelectedPlane(), -1);
    EXPECT_EQ(Text("HangarMenu.mcAircraftName.text"), "");
    EXPECT_FALSE(Menu()->IsVisible("HangarMenu.mcRecomended"));
    EXPECT_EQ(Label("HangarMenu.btnNext"), "disabled");
    EXPECT_EQ(Hangar3DScene::GetInstance()->GetPlaneNode(), nullptr);
    Press({{"Next", ""}});
    EXPECT_EQ(Top(), "HangarMenu");
}

TEST(WeaponPackNamesTest, PacksOfOneTypeAreNumberedFromOneInPackOrder)
{
    const int mixed[3] = {0, 0, 1};
    EXPECT_EQ(WeaponsMenu::PackNumber(mixed, 0), 1);
    EXPECT_EQ(WeaponsMenu::PackNumber(mixed, 1), 2);
    EXPECT_EQ(WeaponsMenu::PackNumber(mixed, 2), 1);
    const int same[3] = {2, 2, 2};
    EXPECT_EQ(WeaponsMenu::PackNumber(same, 2), 3);
    // A pack alone of its type shows no number, on its card as in its name.
    const struct
    {
        int types[3];
        int pack, shown;
    } shown[] = {{{0, 0, 1}, 0, 1}, {{0, 0, 1}, 1, 2}, {{0, 0, 1}, 2, 0}, {{0, 1, 2}, 1, 0}, {{2, 2, 2}, 2, 3}};
    for (const auto& c : shown)
        EXPECT_EQ(WeaponsMenu::ShownPackNumber(c.types, c.pack), c.shown) << "pack " << c.pack;
    EXPECT_EQ(WeaponsMenu::GetPack(-1, 0), nullptr) << "no aircraft chosen";
    EXPECT_EQ(WeaponsMenu::GetPack(0, -1), nullptr) << "no pack under the bar";
    EXPECT_EQ(WeaponsMenu::GetPack(0, 3), nullptr);
    EXPECT_EQ(WeaponsMenu::GetPack(GameDesign::kPlayerPlaneCount, 0), nullptr);
    EXPECT_EQ(WeaponsMenu::GetSlotIcon(6), 6);
    EXPECT_EQ(WeaponsMenu::GetSlotIcon(7), -1);
    EXPECT_EQ(WeaponsMenu::GetSlotIcon(-1), -1);
}

TEST(BriefingTextTest, TypingKeepsMultiByteCharactersWhole)
{
    const std::string text = "Caf\xc3\xa9 au lait";
    EXPECT_EQ(SWFBriefing::CharacterCount(text), 12);
    EXPECT_EQ(text.substr(0, SWFBriefing::PrefixBytes(text, 4)), "Caf\xc3\xa9");
    EXPECT_EQ(SWFBriefing::PrefixBytes(text, 3), 3u);
    EXPECT_EQ(SWFBriefing::PrefixBytes(text, 50), text.size());
    EXPECT_EQ(SWFBriefing::PrefixBytes(text, 0), 0u);
}

} // namespace
