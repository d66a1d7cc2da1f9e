#pragma once
// The mission camera's behaviour: type 1 is the pause screen's camera.
// PENDING(gameplay): the camera modes; this stand-in keeps what it is told.
class CDynamicObject;

class CCameraControl
{
public:
    void SetControlType(int type) { m_type = type; }
    int GetControlType() const { return m_type; }
    void SetNodeTarget(CDynamicObject* target) { m_target = target; }
    CDynamicObject* GetNodeTarget() const { return m_target; }

private:
    int m_type = 0;
    CDynamicObject* m_target = nullptr;
};
