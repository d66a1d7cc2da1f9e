#pragma once
// The intro video: plays "/Home/video/intro.avi" over the game's surface, then
// takes the GL context back and enters the front end. A missing or unplayable
// video ends the state at its first update. Its player may be made before the
// state (PreparePlayer); the state makes it otherwise.
#include "GameStates/GameState.h"

#include "IVideoListener.h"

class BVideoPlayer;

class GSVideo : public GameState, public IVideoListener
{
public:
    static const char* const kVideoPath;
    // The player while the intro video plays, else null.
    static BVideoPlayer* pBPlayer;

    GSVideo() : GameState("GSVideo") {}

    // Makes the intro's player ahead of the state, unless there is one or no clip:
    // made while the splash screens show, the platform readies it (its drawing, the
    // video libraries) in their frames rather than in the intro's first.
    static void PreparePlayer();

    void OnEnter(IGame* game, unsigned now) override;
    void Update(IGame* game, unsigned elapsedMs) override;
    void Render(IGame* game) override {}
    void OnVideoFinished() override {}

private:
    static void MakePlayer();
    // Makes the game's GL context current again; true when it is.
    static bool TakeBackContext();
};
