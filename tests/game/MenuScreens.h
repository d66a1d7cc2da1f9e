#pragma once
// One menu holder on its built movie, without the game's frame loop: the engine
// on the null driver, a game object with the built string tables (English
// current) and the Flash layer reading movies from one content folder. The
// front end's and the debriefing's screen suites derive from it; the derived
// fixture makes its holder after StartScreens and deletes it before StopScreens.
#include "SpineTestSupport.h"

#include "base/fl_file.h"
#include "flash/player.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "menufx/MenuFX.h"
#include "menufx/RenderFX.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

class MenuScreens : public ::testing::Test
{
protected:
    // The tables of each language are copied into the home folder; movies are
    // read from folder (below the build's content).
    void StartScreens(std::initializer_list<const char*> languages, const char* folder)
    {
        namespace fs = std::filesystem;
        const fs::path content = fs::path(VYRE_MOVIES_DIR) / "..";
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        for (const char* language : languages)
            for (const char* table : {"VYREMENU_TEXT_", "VYRELEVELSELECTIONDYNAMIC_TEXT_", "VYREDIALOG_TEXT_"})
                fs::copy_file(content / "strings" / (std::string(table) + language),
                              fs::path(run->home()) / (std::string(table) + language));
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
        game = new VyreGame();
        MenuStringManager::SetLanguage("EN");
        game->m_menuStrings = MenuStringManager::Load("VYREMENU_TEXT", 721);
        game->m_levelSelectionStrings = MenuStringManager::Load("VYRELEVELSELECTIONDYNAMIC_TEXT", 74);
        game->m_dialogStrings = MenuStringManager::Load("VYREDIALOG_TEXT", VyreGame::kDialogueStrings);
        RenderFX::InitializationParameters flash;
        RenderFX::Initialize(flash);
        s_movies = (content / folder).string();
        flash::register_file_opener_callback(&OpenMovie);
    }
    void StopScreens()
    {
        ResetSpine();
        run.reset();
    }

    virtual SWFMenu* Holder() = 0;
    MenuFX* Menu() { return Holder()->m_pMenuFX; }
    std::string Top() { return Menu()->GetCurrentState() ? Menu()->GetCurrentState()->GetName() : ""; }
    std::string Text(const std::string& path)
    {
        const char* text = Menu()->GetText(path.c_str());
        return text ? text : "(none)";
    }
    int Frame(const std::string& path)
    {
        flash::character* c = Menu()->Find(path.c_str());
        return c ? c->get_current_frame() : -1;
    }
    bool Visible(const std::string& path)
    {
        flash::character* c = Menu()->Find(path.c_str());
        return c && c->get_visible();
    }
    void Send(const char* command, const char* argument = "") { Menu()->OnFSCommand(command, argument); }

    std::unique_ptr<osp::control::HeadlessRun> run;
    VyreGame* game = nullptr;

private:
    static flash::fl_file* OpenMovie(const char* name)
    {
        return new flash::fl_file((std::filesystem::path(s_movies) / name).string().c_str(), "rb");
    }
    static inline std::string s_movies;
};
