#pragma once
// A cinematic: action 8 starts it; it fires once its animation has ended and
// its dialogue is over. Its scene node is the cinematic scene the level loaded
// at the trigger's place, played by an animation node the trigger owns (its
// clip "cinematic"). Its camera, target and player dummies (nodes of that
// scene, held by the scene) steer the cinematic camera and the player while
// it runs; its actors (models named by "actor" dummies, and the player's
// aircraft for "wingman" dummies) are loaded at the start, follow their dummies
// and are deleted at the end. The trigger holds a reference to each actor.
// A checkpoint copy shares the animation node and never releases it or the
// actors: only the live trigger does.
#include "game/Levels/Triggers/CSelfBackup.h"
#include "game/Levels/Triggers/CTrigger.h"

#include <functional>
#include <vector>

class AnimationNode;

class CTriggerCinematic : public CTrigger, public CSelfBackup<CTriggerCinematic>
{
public:
    CTriggerCinematic(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);
    CTriggerCinematic(const CTriggerCinematic&) = default;
    CTriggerCinematic& operator=(const CTriggerCinematic&) = default;
    ~CTriggerCinematic() override;

    int GetType() override { return TRIGGER_CINEMATIC; }
    void update(int dt) override;
    bool wasTriggered() override;
    void DoAction(ACTION_TYPE action) override;
    void saveState() override;
    void loadState() override;

    void Start();
    // Finds the dummies below the cinematic's scene node and loads the actors.
    void InitCinematic();
    // Loads the models of the actors without placing them (the loading's off-screen
    // draw); the caller holds one reference to each.
    void LoadActorModels(std::vector<engine::scene::ISceneNode*>& out) const;
    // The HUD's skip request: the animation ends 1000 ms later.
    void EndCinematic();

    engine::scene::ISceneNode* m_cinematicNode = nullptr;
    // Owned by the live trigger; null for a node that is not there.
    AnimationNode* m_animation = nullptr;
    engine::scene::ISceneNode* m_cameraDummy = nullptr;
    engine::scene::ISceneNode* m_targetDummy = nullptr;
    engine::scene::ISceneNode* m_playerDummy = nullptr;
    // Actor i follows dummy i.
    std::vector<engine::scene::ISceneNode*> m_actors;
    std::vector<engine::scene::ISceneNode*> m_actorDummies;
    bool m_started = false;
    bool m_finished = false;
    bool m_skipRequested = false;
    int32_t m_skipCountdown = 0;

private:
    // Removes every actor from the scene and drops the trigger's reference.
    void ReleaseActors();
    void AddActor(const char* file, engine::scene::ISceneNode* dummy);
    // The named scene nodes below the cinematic's node (none without it).
    std::vector<engine::scene::ISceneNode*> NamedNodes() const;
    // Each actor and wingman dummy below the cinematic's node with its model file.
    void ForEachActor(const std::function<void(const char* file, engine::scene::ISceneNode* dummy)>& actor) const;
};
