#pragma once
// The game's compiled-in sound table: 536 sounds (25 effects, 497 voice clips, 14
// mission briefings) and 7 music tracks, all streamed IMA-ADPCM files under
// "sound/". Indices outside the tables answer an empty name and type 255.
// Code names a row by soundrow:: or musicrow:: below, never by its number, so
// that a row moved in CSoundPackDef.cpp is moved here too (SoundPackDefTest
// holds each name to its row's file).
#include "ISoundPackDef.h"

namespace soundrow {
// The sound table's rows, named after their files ("sound/sfx_ambience_war.msadpcm"
// is kAmbienceWar); the row's number in the comment.
enum Row : unsigned
{
    kAmbienceWar, // 0
    kEnemyBomb3, // 1
    kEnemyLaunch, // 2
    kEnemyLock1, // 3
    kEnemyLock2, // 4
    kFlakFire, // 5
    kMenuBack, // 6
    kMenuBrowse, // 7
    kMenuChoose, // 8
    kMenuSelect, // 9
    kPlaneAfterburner, // 10
    kPlaneBomb, // 11
    kPlaneBrakes, // 12
    kPlaneDamage, // 13
    kPlaneExplosion, // 14
    kPlaneFlares, // 15
    kPlaneGun, // 16
    kPlaneGunEnd, // 17
    kPlaneGunHit, // 18
    kPlaneIncomingRadioMessage, // 19
    kPlaneMissile, // 20
    kPlaneNormalThrust, // 21
    kPlaneSoundBarrier, // 22
    kXpCount, // 23
    kXpCountEnd, // 24
    // The first mission's briefing ("sound/e_qz_m01_brief.msadpcm"); the next
    // missions' follow it in mission order.
    kFirstBriefing = 522, // 522
};
} // namespace soundrow

namespace musicrow {
// The music table's rows, named after their files ("sound/m_title.msadpcm" is
// kTitle); the row's number in the comment.
enum Row : int
{
    kBriefing, // 0
    kLobby, // 1
    kMissionCompleted, // 2
    kMissionFailed, // 3
    kMultiplayerLose, // 4
    kMultiplayerWin, // 5
    kTitle, // 6
};
} // namespace musicrow

class CSoundPackDef : public ISoundPackDef
{
public:
    static const int kNameSize = 50;
    static const int kSoundCount = 536;
    static const int kMusicCount = 7;

    // One 51-byte row: zero-padded file name, then the kind.
    struct SRow
    {
        char name[kNameSize];
        unsigned char type;
    };

    int GetSoundCount() override { return kSoundCount; }
    int GetMusicCount() override { return kMusicCount; }
    const char* GetSoundFileName(int index) override;
    const char* GetMusicFileName(int index) override;
    unsigned char GetSoundType(int index) override;
    unsigned char GetMusicType(int index) override;

    static const SRow s_sounds[kSoundCount];
    static const SRow s_music[kMusicCount];
};
