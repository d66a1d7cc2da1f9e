#pragma once
// The game's side of the platform videos: it hears from the runtime when a video
// has finished and lets the sound manager resume. It joins the runtime's video
// listeners when made and leaves them when destroyed. It owns its video table.
#include "IVideoListener.h"

class IVideoPackDef;

class CVideoManager : public IVideoListener
{
public:
    CVideoManager();
    ~CVideoManager() override;

    // Keeps the table (owned from now on).
    void Init(IVideoPackDef* table);
    void OnVideoFinished() override;

    bool IsVideoManagerInitialised() const { return m_videoInitialised; }
    IVideoPackDef* GetVideoTable() const { return m_videoTable; }

private:
    IVideoPackDef* m_videoTable = nullptr;
    bool m_videoInitialised = false;
};
