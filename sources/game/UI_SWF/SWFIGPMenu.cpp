/*
 * Turns a button press in the movie into a launch of the platform's store client on one product.
 * The movie sends a "Download" command whose argument holds a button name; FindProduct looks that
 * name up in the fixed table, and the row's identifier goes to the AppManager as the launch
 * argument. Updating the screen also keeps the game's music stopped.
 */
#include "game/UI_SWF/SWFIGPMenu.h"

#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include <osp/App.h>
#include <osp/Collection.h>
#include <osp/Log.h>

#include <cstring>

// The maker's catalogue as this build knows it.
const IGPMenu::Product IGPMenu::kProducts[kProductCount] = {
    {"btnGame1", "vyre000001"}, {"btnGame2", "vyre000002"}, {"btnGame3", "vyre000003"},
    {"btnGame4", "vyre000004"}, {"btnGame5", "vyre000005"}, {"btnGame6", "vyre000006"},
};
const char* const IGPMenu::kStoreClient = "vyrestore1";

const IGPMenu::Product* IGPMenu::FindProduct(const char* argument)
{
    if (!argument)
        return nullptr;
    // The test is containment, in table order, so a longer path such as "IGPMenu.btnGame3" still
    // finds vyre000003. No button name may begin with another's: "btnGame10" would be caught by
    // the "btnGame1" row first.
    for (const Product& product : kProducts)
        if (std::strstr(argument, product.button))
            return &product;
    return nullptr;
}

void IGPMenu::Create()
{
    VyreGame* game = VyreGame::GetInstance();
    const char* text = MenuStringManager::getString(182, game ? game->m_menuStrings : -1);
    if (m_owner)
        m_owner->SetText("IGPMenu.More_Games.text", text ? text : "");
}

void IGPMenu::Update(int ms)
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->StopMusic();
}

void IGPMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command || !std::strstr(command, "Download"))
        return;
    __App_info("VYRE", __LINE__, "-------------IGP download %s", argument ? argument : "");
    Osp::Base::Collection::ArrayList arguments;
    arguments.Construct(10);
    const Product* product = FindProduct(argument);
    if (!product)
        return;
    // The list holds a pointer to this local, so it has to outlive the launch call. Emptying the
    // list with false afterwards leaves the string undeleted, as it lies on the stack.
    Osp::Base::String id(product->id);
    if (IsFailed(arguments.Add(id)))
        __App_info("VYRE", __LINE__, "-------------FAILED2");
    Osp::App::AppManager* manager = Osp::App::AppManager::GetInstance();
    if (!manager) {
        __App_info("VYRE", __LINE__, "-------------pAppManager is NULL");
    } else {
        const result r = manager->LaunchApplication(Osp::Base::String(kStoreClient), &arguments);
        if (IsFailed(r)) {
            switch (r) {
            case E_INVALID_STATE:
                __App_info("VYRE", __LINE__, "invalid state");
                break;
            case E_SYSTEM:
                __App_info("VYRE", __LINE__, "system");
                break;
            case E_OBJ_NOT_FOUND:
                __App_info("VYRE", __LINE__, "obj_not_found");
                break;
            case E_PRIVILEGE_DENIED:
                __App_info("VYRE", __LINE__, "privilege");
                break;
            default:
                break;
            }
            __App_info("VYRE", __LINE__, "-------------LaunchApplication IGP is fail");
        }
    }
    // The list keeps the identifier's address only.
    arguments.RemoveAll(false);
}
