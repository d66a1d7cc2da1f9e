#pragma once
// The front end's information screens: the hub ("Info"), the six help pages
// ("helpMenu"), three texts scrolled with a finger ("geoeye", "ikonos",
// "geoeyeAbout", the last filled by "geoeyeMenu") and the credits that scroll
// by themselves and loop ("aboutVyre"). Texts come from the menu string
// table; the clips are the movie's, kept weakly.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "flash/character.h"

#include <string>

class InfoMenu : public AbstractMenu
{
public:
    explicit InfoMenu(const char* name = frontendstate::Info) : AbstractMenu(name) {}
    void Show() override {}
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
};

class HelpMenu : public AbstractMenu
{
public:
    static constexpr int kPageCount = 6;

    explicit HelpMenu(const char* name = frontendstate::helpMenu);
    void Show() override;
    void Hide() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
    void OnTouch(int x, int y, int rectId) override {}
    void OnUnTouch(int x, int y, int rectId) override {}
    void OnMoveTouch(int x, int y, int rectId) override {}
    void HideArrows();
    void UpdateVisiblePages();

    int GetPage() const { return m_page; }

private:
    int m_stringTable = -1;
    int m_page = 1;
};

// A text clip dragged up and down with a finger between its first position
// (top) and its height less 100 pixels above it (bottom).
class FingerScrollMenu : public AbstractMenu
{
public:
    // textPath null: the text is set by another state.
    FingerScrollMenu(const char* name, const char* textPath, int stringId, const char* clipPath);
    void Show() override;
    void Hide() override;
    void Update(int ms) override;
    void OnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;
    void HideArrows();

    int GetTopY() const { return m_topY; }
    int GetBottomY() const { return m_bottomY; }
    int GetCurrentY() const { return m_currentY; }
    int GetRectId() const { return m_rectId; }

private:
    const char* m_textPath;
    int m_stringId;
    const char* m_clipPath;
    int m_stringTable = -1;
    int m_rectId = -1;
    bool m_topKnown = false;
    int m_topY = 0;
    int m_bottomY = 0;
    int m_currentY = 0;
    int m_lastTouchY = 0;
    flash::weak_ptr<flash::character> m_clip;
};

class GeoEye1Menu : public FingerScrollMenu
{
public:
    explicit GeoEye1Menu(const char* name = frontendstate::geoeye)
        : FingerScrollMenu(name, "geoeye.ikonosScroll.mcGeoeyeInfo.text", 160, "geoeye.ikonosScroll")
    {}
};

class IkonosMenu : public FingerScrollMenu
{
public:
    explicit IkonosMenu(const char* name = frontendstate::ikonos)
        : FingerScrollMenu(name, "ikonos.ikonosScroll.mcIkonosInfo.text", 154, "ikonos.ikonosScroll")
    {}
    void OnUnTouch(int x, int y, int rectId) override {}
};

class GeoEyeAboutMenu : public FingerScrollMenu
{
public:
    explicit GeoEyeAboutMenu(const char* name = frontendstate::geoeyeAbout)
        : FingerScrollMenu(name, nullptr, 0, "geoeyeAbout.geoeyeAboutScroll")
    {}
};

class GeoEyeMenu : public AbstractMenu
{
public:
    explicit GeoEyeMenu(const char* name = frontendstate::geoeyeMenu) : AbstractMenu(name) {}
    void Show() override;
    void Update(int ms) override;
};

// The credits: menu strings 291 to 496, one per line, those holding "--"
// as green headings; they climb one pixel per update (two while a finger
// holds them) and start again after seven screen heights past their end.
class AboutVyreMenu : public AbstractMenu
{
public:
    static const int kFirstString = 291;
    static const int kLastString = 496;

    explicit AboutVyreMenu(const char* name = frontendstate::aboutVyre) : AbstractMenu(name) {}
    void Show() override;
    void Hide() override;
    void Update(int ms) override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    void OnMoveTouch(int x, int y, int rectId) override;
    void SetScrollTextPos();

    // The credits' HTML from the menu string table.
    static std::string CreditsText(int stringTable, const char* version);

    int GetStartY() const { return m_startY; }
    int GetCurrentY() const { return m_currentY; }
    int GetEndDistance() const { return m_endDistance; }
    float GetSpeed() const { return m_speed; }
    int GetRectId() const { return m_rectId; }

private:
    int m_stringTable = -1;
    int m_rectId = -1;
    int m_startY = -1;
    int m_currentY = 0;
    float m_speed = 1.0f;
    int m_endDistance = 0;
    int m_lastTouchY = 0;
    flash::weak_ptr<flash::character> m_clip;
};
