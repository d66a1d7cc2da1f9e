/*
 * Looks a video's file name up by index, giving null outside the table.
 */
#include "game/CVideoPackDef.h"

const char CVideoPackDef::s_names[CVideoPackDef::kVideoCount][CVideoPackDef::kNameSize] = {"video/intro.mp4"};

const char* CVideoPackDef::GetVideoFileName(int index)
{
    return index >= 0 && index < kVideoCount ? s_names[index] : nullptr;
}
