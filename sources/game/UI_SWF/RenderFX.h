#pragma once
// The game's handle on the Flash player: one player context for the menu movies,
// made by Initialize and released by Finalize, and access to a movie's
// characters by path.
// PENDING(menus): the menu layer's RenderFX replaces this stand-in, which makes
// no player and finds no character.
namespace engine
{
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace engine

class RenderFX
{
public:
    struct InitializationParameters
    {
        engine::video::IVideoDriver* driver = nullptr;
        void* textureLoader = nullptr;
        int glyphTextureWidth = 0;
        int glyphTextureHeight = 0;
        int bitmapGlyphWidth = 0;
        int bitmapGlyphHeight = 0;
        bool flag = false;
    };

    // Makes the context once; nothing while one exists.
    static void Initialize(InitializationParameters& parameters) { s_initialized = true; }
    static void Finalize() { s_initialized = false; }
    static bool IsInitialized() { return s_initialized; }
    // The character at a dotted path of the current movies, or null.
    static void* Find(const char* path) { return nullptr; }
    // Shows or hides the character at a path; nothing when there is none.
    static void SetVisible(const char* path, bool visible) {}

private:
    static inline bool s_initialized = false;
};
