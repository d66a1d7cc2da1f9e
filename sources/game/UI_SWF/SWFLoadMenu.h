#pragma once
// The loading screen's holder ("VYREload.swf"): one of five hints in rotation,
// its tip picture drawn under the movie, and the level's progress text (at 0 %
// from the screen's first frame).
#include "game/UI_SWF/SWFMenu.h"

#include <string>

namespace engine
{
namespace video
{
class ITexture;
}
} // namespace engine

class SWFLoadMenu : public SWFMenu
{
public:
    void Init() override;
    void Deinit() override;
    void Render() override;
    // Releases the tip picture before the flight starts.
    void FreeResources();

    engine::video::ITexture* GetTipPicture() const { return m_tip; }
    // The level's progress (" 40%") after menu string 216 in "mcLoading.text"
    // of the game's loading screen; nothing while it holds no movie.
    static void ShowProgress(const char* progress);
    // The progress as that label shows it (" 40%"): the screen's first frame's 0 %
    // and each load step's alike.
    static std::string ProgressText(int percent);
    // A menu string alone in "mcLoading.text" (the load's last step).
    static void ShowMenuString(int id);

    // The hint shown next (1 to 5).
    static unsigned char s_LastHint;
    // The hints start again from a fresh process's first (the game goes on from
    // one loading's hint to the next, whatever the mission).
    static void ResetStatics() { s_LastHint = 5; }

private:
    // The progress after menu string 216 in this movie's "mcLoading.text".
    void SetProgress(const char* progress);

    engine::video::ITexture* m_tip = nullptr;
};
