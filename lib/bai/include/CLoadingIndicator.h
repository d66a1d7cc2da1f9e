#pragma once
// PENDING(platform): nothing shows the indicator; it is a flag.
// The loading indicator: a flag the loading code raises and lowers. Nothing on
// this platform draws it.

class CLoadingIndicator
{
public:
    // The rectangle is the platform's business and is not kept.
    CLoadingIndicator(int x, int y, int width, int height) {}

    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }

private:
    bool m_visible = false;
};
