#include "CQueuedSound.h"

#include "CSoundManager.h"

CSoundManager* CQueuedSound::s_manager = nullptr;

CQueuedSound::~CQueuedSound()
{
    if (m_manageLoading && s_manager) {
        s_manager->SetSoundNeeded(m_index, false);
        s_manager->ReleaseSound(m_index);
    }
}

int CQueuedSound::GetSoundStatus()
{
    if (!s_manager)
        return 1;
    const int status = s_manager->GetSoundStatus(m_index);
    return (status == CSoundManager::kNotLoaded || status == 2) ? 1 : 0;
}

void CQueuedSound::Trigger()
{
    m_triggered = true;
    if (s_manager)
        s_manager->PlaySound(m_index, m_loop);
}
