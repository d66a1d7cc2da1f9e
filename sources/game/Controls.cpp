#include "game/Controls.h"

#include "game/CSettings.h"

Controls* Controls::s_instance = nullptr;

Controls* Controls::GetInstance()
{
    if (!s_instance)
        s_instance = new Controls();
    return s_instance;
}

Controls::~Controls()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void Controls::SetControlType(int type)
{
    m_controlType = type;
    CSettings* settings = CSettings::GetInstance();
    settings->SetControlType(type);
    settings->Save();
}
