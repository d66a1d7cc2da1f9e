#pragma once
// The menu movies' state names as constants, so that a misspelt name fails to
// compile instead of failing when a player reaches that menu. The front end's
// come from its one list, FrontEndStates.inc, which its movie tool reads too.
// The pause menu's, the HUD's and the debriefing's are listed here, one list
// each; their movie tools write the clips of the same names, and the game tests
// hold each list to its built movie.

namespace frontendstate
{
#define FRONT_END_STATE(name) inline constexpr char name[] = #name;
#include "game/UI_SWF/FrontEndStates.inc"
#undef FRONT_END_STATE
// Every name, in the list's order.
inline constexpr const char* kAll[] = {
#define FRONT_END_STATE(name) name,
#include "game/UI_SWF/FrontEndStates.inc"
#undef FRONT_END_STATE
};
} // namespace frontendstate

// X(name) for each state of a movie, in the order its holder registers them.
// clang-format off
#define VYRE_PAUSE_MENU_STATES(X) \
    X(IGMenu) X(Question) X(Option) X(Options) X(FPSMenu) X(scoreBoard) X(mc_master_playlist) \
    X(mc_playlist) X(CheatsMenu) X(AlertMenu) X(QuestionMenu) X(CheckpointOrMain)
#define VYRE_HUD_STATES(X) \
    X(HUDCockpit) X(FPS_COUNTER) X(HUD_ACCEL) X(HUD_MIX_1) X(HUD_CINEMATIC) X(HUD_CALIBRATE) X(tutorial)
#define VYRE_DEBRIEFING_STATES(X) X(XPMenu) X(levelUpMenu)

#define VYRE_MENU_STATE_NAME(name) inline constexpr char name[] = #name;
#define VYRE_MENU_STATE_ENTRY(name) name,
// clang-format on

// The pause menu's movie, VYREigm.swf.
namespace pausestate
{
VYRE_PAUSE_MENU_STATES(VYRE_MENU_STATE_NAME)
inline constexpr const char* kAll[] = {VYRE_PAUSE_MENU_STATES(VYRE_MENU_STATE_ENTRY)};
} // namespace pausestate

// The HUD's movie, VYREhud.swf.
namespace hudstate
{
VYRE_HUD_STATES(VYRE_MENU_STATE_NAME)
inline constexpr const char* kAll[] = {VYRE_HUD_STATES(VYRE_MENU_STATE_ENTRY)};
} // namespace hudstate

// The debriefing's movie, VYREDebriefingMenu.swf.
namespace debriefstate
{
VYRE_DEBRIEFING_STATES(VYRE_MENU_STATE_NAME)
inline constexpr const char* kAll[] = {VYRE_DEBRIEFING_STATES(VYRE_MENU_STATE_ENTRY)};
} // namespace debriefstate

#undef VYRE_MENU_STATE_NAME
#undef VYRE_MENU_STATE_ENTRY
