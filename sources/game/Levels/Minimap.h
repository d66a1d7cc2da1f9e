#pragma once
// The mission's minimap: a window on the screen showing a zoomable, draggable
// map. The level state lays it out for the pause screen.
// PENDING(gameplay): the minimap's map, drawing and touch handling; this
// stand-in keeps the fields the game states set.
#include "core/rect.h"

#include <cstdint>

class Minimap
{
public:
    // Touches inside the window pan or zoom the map; outside they are ignored.
    void OnMouseButtonDown(int x, int y, uintptr_t id) {}
    void OnMouseButtonUp(int x, int y, uintptr_t id) {}
    void OnMouseDrag(int x, int y, uintptr_t id) {}
    // Sets the window and the pixel scale from its width.
    void SetWindowRect(const engine::core::rect<float>& window) { m_window = window; }
    const engine::core::rect<float>& GetWindowRect() const { return m_window; }
    // Recomputes the visible map area from zoom and centre.
    void ComputeVisibleRect() {}

    float m_zoom = 1.0f;
    int m_centerX = 0;
    int m_centerY = 0;
    bool m_enabled = false;
    // While set, a drag does not pan the zoomed map.
    bool m_dragLock = false;
    // The minimap draws only while set.
    bool m_shown = false;

private:
    engine::core::rect<float> m_window;
};
