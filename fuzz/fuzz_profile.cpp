// Reads arbitrary bytes as the profile files of the player's disk: the first
// byte picks the profile list "Profiles" or one profile file.
#include <cstddef>
#include <cstdint>

#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size < 1)
		return 0;
	const int length = static_cast<int>(size - 1);
	if (data[0] % 2 == 0) {
		CProfileManager profiles;
		profiles.ReadBytes(data + 1, length);
		unsigned char written[CProfileManager::FILE_SIZE];
		profiles.WriteBytes(written);
		profiles.GetCurrentFileName();
	} else {
		CUserProfile profile;
		profile.ReadBytes(data + 1, length);
		unsigned char written[CUserProfile::FILE_SIZE];
		profile.WriteBytes(written);
		AchievementsManager::GetInstance()->CheckTester();
	}
	delete CProfileManager::PeekInstance();
	delete Statistics::PeekInstance();
	delete AchievementsManager::PeekInstance();
	return 0;
}
