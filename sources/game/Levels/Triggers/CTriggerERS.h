#pragma once
// The route trigger: a chain of boxes laid every 3500 units along a route of
// waypoints that the player flies through. It shows the boxes ahead, follows
// the player box by box and waypoint by waypoint, runs the waypoints' actions,
// and starts over when the player strays too long (in the first mission the
// player also goes back to the checkpoint). While the player follows it, the
// mission's hit zones spare him (its hits-enabled flag is the manager's gate).
// The boxes are scene nodes under the scene's root, owned by the scene; the
// trigger keeps plain pointers and never deletes them. Waypoints are kept by
// scene id, looked up when needed.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

#include "core/line3d.h"
#include "core/quaternion.h"

#include <vector>

class CTriggerManager;
class CWaypoint;

class CTriggerERS : public CTrigger, public CSelfBackup<CTriggerERS>
{
public:
    static const int kBoxSpacing = 3500;
    // The boxes shown ahead of the player.
    static const int kBoxesAhead = 8;

    CTriggerERS(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes, CTriggerManager* manager);

    int GetType() override { return TRIGGER_ERS; }
    void update(int dt) override;
    void render() override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override;
    void loadState() override;

    CWaypoint* GetCurrentWaypoint() const;
    CWaypoint* GetNextWaypoint() const;
    void OnStart();
    void HideEntirePath();
    void RestartEntirePath();
    void ShowStartBoxes();
    float GetDistanceFromRoute(const engine::core::vector3df& p) const;
    float GetDistanceToNextWaypoint(const engine::core::vector3df& p) const;
    float GetRadiusTolerance() const { return m_radiusTolerance; }
    // The route's boxes in order, without the extra box.
    int GetRouteBoxCount() const { return m_lastBox + 1; }
    engine::scene::ISceneNode* GetBox(int i) const;

    bool m_started = false;
    bool m_waiting = false;
    bool m_offRoute = false;
    bool m_entered = false;
    int32_t m_offRouteCountdown = 5000;
    float m_radiusTolerance = 1500.f;
    // The route's boxes, then the extra box.
    std::vector<engine::scene::ISceneNode*> m_boxes;
    int32_t m_currentBox = 0;
    engine::core::vector3df m_lookAheadDirection;
    int32_t m_extraBoxOffset = 0;
    int32_t m_lastBox = -1;
    int32_t m_extraBox = 0;
    bool m_hitsEnabled = true;
    bool m_pathShown = false;
    bool m_failOnLeave = true;
    bool m_completed = false;
    int32_t m_firstWaypoint = -1;
    int32_t m_currentWaypoint = -1;
    int32_t m_nextWaypoint = -1;
    engine::core::vector3df m_lookAheadPoint;
    engine::core::line3df m_segment;

private:
    // Lays the boxes; a route whose first waypoint is not known yet is laid
    // when it starts.
    void BuildRoute();
    engine::scene::ISceneNode* MakeBox(const engine::core::vector3df& position,
                                       const engine::core::quaternion& rotation);
    void SetSegment();
    int OffRouteTime() const;

    CTriggerManager* m_manager;
};
