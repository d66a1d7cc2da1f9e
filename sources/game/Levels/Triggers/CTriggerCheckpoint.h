#pragma once
// A checkpoint: where the player starts at its stage and comes back after a
// death. It never fires by itself; running its action saves the script state.
// The manager deletes its scene node once the scene has been read. It keeps no
// backup: a restore leaves it as it is.
#include "game/Levels/Triggers/CTrigger.h"

#include "core/quaternion.h"

class CTriggerCheckpoint : public CTrigger
{
public:
    CTriggerCheckpoint(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes);

    int GetType() override { return TRIGGER_CHECKPOINT; }

    engine::core::vector3d<float> m_spawnPosition;
    engine::core::quaternion m_spawnRotation;
};
