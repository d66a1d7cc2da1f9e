#pragma once
// A zone of the mission: a vertical column over a square footprint (type 0) or
// a vertical cylinder (type 1). Crossing its boundary sets its pending action
// (action in or action out); the zone clears it only through its own actions
// 13 and 20, so another pending action runs every frame until the player
// crosses back. A zone has no backup: a checkpoint restore keeps its state.
// Its scene node (CTriggerZoneSceneNode, under the scene's root while a scene
// exists) draws it; the zone holds a reference to the node and shows it by stage.
#include "game/Levels/Triggers/CTrigger.h"

#include "video/SColor.h"

namespace engine
{
namespace scene
{
class CTriggerZoneSceneNode;
} // namespace scene
} // namespace engine

class CTriggerZone : public CTrigger
{
public:
    CTriggerZone(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);
    ~CTriggerZone() override;
    CTriggerZone(const CTriggerZone&) = delete;
    CTriggerZone& operator=(const CTriggerZone&) = delete;

    int GetType() override { return TRIGGER_ZONE; }
    void update(int dt) override;
    void render() override {}
    bool wasTriggered() override { return m_actionType != ACTION_NONE; }
    void DoAction(ACTION_TYPE action) override;

    bool playerIsInside();
    // Inside test for a point, as playerIsInside does for the player.
    bool IsInside(const engine::core::vector3d<float>& p) const;
    bool IsHitZone() const { return m_hitZone; }
    bool HitPlayer() const { return m_nodeHit; }
    bool IsVisible() const { return m_nodeShown; }
    void StartAutoPilot();
    void EndAutoPilot();

    engine::video::SColor m_color{0, 0, 0, 0};
    float m_radius = 0.f;
    float m_height = 0.f;
    int32_t m_segments = 4;
    uint8_t m_zoneType = 0;
    ACTION_TYPE m_actionIn = ACTION_NONE;
    ACTION_TYPE m_actionOut = ACTION_NONE;
    bool m_wasInside = false;
    bool m_hitZone = false;
    bool m_finished = false;
    bool m_visible = false;
    int32_t m_showStage = 0;
    int32_t m_hideStage = 0;
    // The zone node's shown and hit flags, kept here too so that a zone made
    // without a scene behaves the same; the node follows them.
    bool m_nodeShown = false;
    bool m_nodeHit = false;
    // Null without a scene.
    engine::scene::CTriggerZoneSceneNode* m_zoneNode = nullptr;

private:
    void SyncNode();
};
