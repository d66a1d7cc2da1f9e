// The media player: this host plays no media, so every clip is refused at opening.
#include "osp/Media.h"

#include "osp/Io.h"

namespace Osp {
namespace Media {

IPlayerEventListener::~IPlayerEventListener() = default;

Player::Player() = default;
Player::~Player() = default;

result Player::Construct(IPlayerEventListener& listener, const Graphics::BufferInfo*)
{
    if (m_constructed)
        return E_INVALID_STATE;
    m_constructed = true;
    m_listener = &listener;
    m_state = PLAYER_STATE_INITIALIZED;
    return E_SUCCESS;
}

result Player::OpenFile(const Base::String& filePath, bool)
{
    if (!m_constructed || (m_state != PLAYER_STATE_INITIALIZED && m_state != PLAYER_STATE_CLOSED))
        return E_INVALID_STATE;
    if (filePath.IsEmpty())
        return E_INVALID_ARG;
    if (!Io::File::IsFileExist(filePath))
        return E_FILE_NOT_FOUND;
    return E_UNSUPPORTED_FORMAT;
}

namespace {
bool opened(PlayerState s)
{
    return s == PLAYER_STATE_OPENED || s == PLAYER_STATE_ENDOFCLIP || s == PLAYER_STATE_STOPPED ||
           s == PLAYER_STATE_PAUSED || s == PLAYER_STATE_PLAYING;
}
}  // namespace

result Player::Close()
{
    if (!m_constructed || (!opened(m_state) && m_state != PLAYER_STATE_ERROR))
        return E_INVALID_STATE;
    m_state = PLAYER_STATE_CLOSED;
    return E_SUCCESS;
}

result Player::Play()
{
    if (!m_constructed || !opened(m_state) || m_state == PLAYER_STATE_PLAYING)
        return E_INVALID_STATE;
    m_state = PLAYER_STATE_PLAYING;
    return E_SUCCESS;
}

result Player::Pause()
{
    if (!m_constructed || m_state != PLAYER_STATE_PLAYING)
        return E_INVALID_STATE;
    m_state = PLAYER_STATE_PAUSED;
    return E_SUCCESS;
}

result Player::Stop()
{
    if (!m_constructed || (m_state != PLAYER_STATE_PLAYING && m_state != PLAYER_STATE_PAUSED))
        return E_INVALID_STATE;
    m_state = PLAYER_STATE_STOPPED;
    return E_SUCCESS;
}

result Player::SeekTo(long msTime)
{
    if (!m_constructed || !opened(m_state))
        return E_INVALID_STATE;
    if (msTime < 0 || msTime > GetDuration())
        return E_OUT_OF_RANGE;
    return E_SUCCESS;
}

PlayerState Player::GetState() const { return m_state; }
long Player::GetDuration() const { return 0; }
long Player::GetPosition() const { return 0; }

result Player::SetVolume(int volume)
{
    if (!m_constructed)
        return E_INVALID_STATE;
    if (volume < 0 || volume > 100)
        return E_OUT_OF_RANGE;
    m_volume = volume;
    return E_SUCCESS;
}

int Player::GetVolume() const { return m_volume; }

result Player::SetMute(bool mute)
{
    if (!m_constructed)
        return E_INVALID_STATE;
    m_mute = mute;
    return E_SUCCESS;
}

bool Player::IsMuteOn() const { return m_mute; }

}  // namespace Media
}  // namespace Osp
