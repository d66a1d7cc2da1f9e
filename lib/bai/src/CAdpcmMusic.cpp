/*
 * Plays a music track by forwarding to one owned streamed sound that is marked as music.
 */
#include "CAdpcmMusic.h"

#include "CMSWavStreamedSound.h"

CAdpcmMusic::CAdpcmMusic(const char* fileName) : m_sound(new CMSWavStreamedSound(fileName))
{
    m_sound->SetIsMusic(true);
}

CAdpcmMusic::~CAdpcmMusic() { delete m_sound; }

void CAdpcmMusic::Update() { m_sound->Update(); }

bool CAdpcmMusic::CanBeReleased() { return m_sound->CanBeReleased(); }

void CAdpcmMusic::Play(bool loop)
{
    // Play on a paused track continues where it stopped and ignores loop, so the flag given at the
    // last start stays in force.
    if (m_sound->GetState() == ISound::STATE_PAUSED)
        m_sound->Resume();
    else
        m_sound->Play(loop);
}

void CAdpcmMusic::Stop() { m_sound->Stop(); }

void CAdpcmMusic::Pause() { m_sound->Pause(); }

void CAdpcmMusic::Resume() { m_sound->Resume(); }

int CAdpcmMusic::GetState() { return m_sound->GetState(); }

void CAdpcmMusic::SetVolume(float volume) { m_sound->SetVolume(volume); }

void CAdpcmMusic::SetDuck(float duck) { m_sound->SetDuck(duck); }
