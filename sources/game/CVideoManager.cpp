#include "game/CVideoManager.h"

#include "game/IVideoPackDef.h"

#include "CSoundManager.h"
#include "Device.h"
#include "ISound.h"

CVideoManager::CVideoManager()
{
    Device::GetInstance()->AddVideoListener(this);
}

CVideoManager::~CVideoManager()
{
    // The runtime may already be gone (it never is while the application runs).
    if (Device::s_instance)
        Device::s_instance->RemoveVideoListener(this);
    delete m_videoTable;
}

void CVideoManager::Init(IVideoPackDef* table)
{
    if (table != m_videoTable)
        delete m_videoTable;
    m_videoTable = table;
    m_videoInitialised = true;
}

void CVideoManager::OnVideoFinished()
{
    if (ISound::s_manager)
        ISound::s_manager->OnResume();
}
