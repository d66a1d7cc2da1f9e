#pragma once
// The intro video's form: a landscape form that knows the media player it shows.
// It is deleted by the frame when removed from it, and stops a playing player then.
#include <osp/Media.h>
#include <osp/Ui.h>

class PlayerForm : public Osp::Ui::Controls::Form
{
public:
    PlayerForm() {}
    ~PlayerForm() override;

    // Style 0, landscape; false when the platform refuses.
    bool ConstructForm();
    // The player is not owned.
    void SetPlayer(Osp::Media::Player* player) { m_player = player; }
    Osp::Media::Player* GetPlayer() const { return m_player; }

private:
    Osp::Media::Player* m_player = nullptr;
};
