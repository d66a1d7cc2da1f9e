#pragma once
// The front end's cross-promotion screen ("IGPMenu"): one button per product
// of the game's maker; pressing one asks the platform to start its store
// client on that product. Failures are logged only.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

class IGPMenu : public AbstractMenu
{
public:
    static const int kProductCount = 6;
    struct Product
    {
        const char* button;
        const char* id;
    };
    static const Product kProducts[kProductCount];
    static const char* const kStoreClient;

    explicit IGPMenu(const char* name = frontendstate::IGPMenu) : AbstractMenu(name) {}
    void Create() override;
    void Show() override {}
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;

    // The product the argument names (its first button name contained in it), or null.
    static const Product* FindProduct(const char* argument);
};
