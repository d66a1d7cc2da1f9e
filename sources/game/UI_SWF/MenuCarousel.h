#pragma once
// The horizontal carousel that the hangar, weapon-pack and level-selection
// screens share: a slider clip of option clips, dragged by a finger within its
// limits and, once released, snapped onto the nearest option at 10 pixels per
// update. MenuCarousel holds the slider's geometry (screen pixels) and the drag
// and snap arithmetic; MenuCarouselScreen adds what those screens do alike with
// it: the strip's touch rectangle, the slider moved by drag and snap, the
// option under the selector bar. Both point at characters of the menu's movie
// and own nothing.
#include "flash/types.h"

class RenderFX;
class SWFMenu;

namespace flash
{
class character;
} // namespace flash

class MenuCarousel
{
public:
    static constexpr float kSnapStep = 10.f;

    // Finds the slider and measures it and its first two options. A slider
    // narrower than one option, or options that do not step apart, give a
    // carousel that stays where it is put.
    bool Measure(RenderFX* menu, const char* sliderPath, const char* option0Path, const char* option1Path);
    // The geometry from the slider's x, its width, an option's width and the
    // step between options (pixels).
    void SetGeometry(float originX, float width, float optionWidth, float spacing);

    // The slider's x for the option (the option under the selector bar).
    float OptionX(int option) const { return m_originX - m_spacing * static_cast<float>(option); }
    float Clamp(float x) const;
    // A finger on the strip: the grab offset from the slider's top left corner.
    void Grab(int touchX, int touchY);
    // The slider's x while dragged.
    float DragX(int touchX) const { return Clamp(static_cast<float>(touchX) - m_grabX); }
    // The release: the nearest option's x (half-way goes right), from x.
    float SnapTarget(int touchX) const;
    // Starts a snap from the slider's current x to the target.
    void StartSnap(float fromX, float targetX, float y);
    // One update of the snap; true once the slider lies on the target.
    bool StepSnap();

    // The slider's current top-left corner in screen pixels.
    flash::point SliderPosition() const;
    // Moves the slider to (x, y) in screen pixels.
    void MoveSlider(float x, float y) { SetCharacterPosition(m_slider, x, y); }

    // Places a character at screen pixels (x, y) whatever its parent's place.
    static void SetCharacterPosition(flash::character* character, float x, float y);
    // The character's absolute bounds contain its absolute position (or, with
    // centre, its bounds' centre); edges count as inside.
    static bool IsUnder(flash::character* option, const flash::rect& selector, bool centre);

    flash::character* m_slider = nullptr;
    float m_width = 0.f;
    float m_originX = 0.f;
    float m_maxX = 0.f;
    float m_minX = 0.f;
    float m_spacing = 0.f;
    float m_optionWidth = 0.f;
    // Touch-down point and grab offset.
    int m_downX = 0;
    int m_downY = 0;
    float m_grabX = 0.f;
    float m_grabY = 0.f;
    // Snap: start, target, row, current x, updates done.
    float m_startX = 0.f;
    float m_targetX = 0.f;
    float m_y = 0.f;
    float m_currentX = 0.f;
    int m_step = 0;
};

// The carousel of one front-end screen ("<state>.mcSlider" of options
// "mcOption<n>" under "<state>.btnBarSelector"). Touch rectangle 0 is the strip
// under the slider; other ids are given to characters by their bounds.
class MenuCarouselScreen : public MenuCarousel
{
public:
    struct Strip
    {
        int x, y;
        // 0: as wide as the slider (no slider, no strip).
        int width;
        int height;
        // Whether a new rectangle goes to the front of the holder's list.
        bool front;
    };

    MenuCarouselScreen(const char* state, Strip strip) : m_state(state), m_strip(strip) {}

    // Measures "<state>.mcSlider" and its first two options.
    bool Measure(RenderFX* menu);
    // The strip (id 0) or the character's bounds, adjusted or added (locked).
    void SetTouchRect(SWFMenu* holder, flash::character* character, int id) const;
    // Places a character at screen pixels and gives it the touch rectangle.
    void Place(SWFMenu* holder, flash::character* character, float x, float y, int id) const;
    // The holder's rectangles become the strip alone.
    void CreateStripRect(SWFMenu* holder) const;
    // The slider moved so that the option lies under the selector bar.
    void ShowOption(SWFMenu* holder, int option) const;
    // The first of count options under the selector bar (its position, or with
    // centre its bounds' centre), -1 when none.
    int OptionUnderSelector(RenderFX* menu, int count, bool centre) const;
    // Each option clip of the screen with the number its name ends in.
    template <class F>
    void ForEachOption(RenderFX* menu, const F& f) const;

    // The strip's touch: the finger moves the slider within its limits, and
    // its release starts the snap onto the nearest option.
    void Drag(SWFMenu* holder, int touchX) const;
    void Release(int touchX);
    // One update of the snap, the slider placed; true once it lies on its option.
    bool Snap(SWFMenu* holder);

private:
    void ForEachOptionClip(RenderFX* menu, void (*f)(flash::character*, int, const void*), const void* context) const;

    const char* m_state;
    Strip m_strip;
};

template <class F>
void MenuCarouselScreen::ForEachOption(RenderFX* menu, const F& f) const
{
    ForEachOptionClip(
        menu,
        [](flash::character* option, int number, const void* context) {
            (*static_cast<const F*>(context))(option, number);
        },
        &f);
}
