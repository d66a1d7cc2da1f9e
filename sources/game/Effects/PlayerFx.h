#pragma once
// The effects of the player's aircraft: the wing-tip vapour trail (and the
// dark trail on devices of type 4), the afterburner, the two damage bursts and
// the shadow. Called once the object is registered with the level and before
// its dummies are collected; the trails and the shadow become children of the
// aircraft's node.
class CDynamicObject;

void AttachPlayerEffects(CDynamicObject* object, bool rectangularNozzles);
// The shadow's ground point under the aircraft, then the shadow's frame.
void UpdatePlayerShadow(CDynamicObject* object);
