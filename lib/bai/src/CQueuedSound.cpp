/*
 * A delayed request to play a sound, which can also own that sound's loading.
 */
#include "CQueuedSound.h"

#include "CSoundManager.h"
#include "ISound.h"

CQueuedSound::~CQueuedSound()
{
    CSoundManager* manager = ISound::s_manager;
    if (m_manageLoading && manager) {
        manager->SetSoundNeeded(m_index, false);
        manager->ReleaseSound(m_index);
    }
}

int CQueuedSound::GetSoundStatus()
{
    if (!ISound::s_manager)
        return 1;
    // An unloaded sound counts as finished, so the queue can drop its entry.
    const int status = ISound::s_manager->GetSoundStatus(m_index);
    return (status == CSoundManager::kNotLoaded || status == 2) ? 1 : 0;
}

void CQueuedSound::Trigger()
{
    m_triggered = true;
    if (ISound::s_manager)
        ISound::s_manager->PlaySound(m_index, m_loop);
}
