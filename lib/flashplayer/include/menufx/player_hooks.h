#pragma once
// The game's side of the player's file hooks: every name the player opens is
// joined to the working directory of the engine file system set here. The menu
// layer sets it when it starts the Flash layer and clears it when it stops; with
// none set, names are used as given. The hook functions themselves are declared
// in base/player_hooks.h.
namespace engine
{
namespace io
{
class IFileSystem;
}
} // namespace engine

namespace flash
{
class character;
}

// Whether a character takes part in the menu layer's pointer events: one whose
// name holds "btn" answers with its enabled flag when it is a sprite (true
// otherwise); any other answers with its has-mouse-handler flag.
bool CanHandleMouseEvent(flash::character* ch);

// Holds a reference to the file system until it is replaced or cleared (null).
void SetPlayerFileSystem(engine::io::IFileSystem* fileSystem);
engine::io::IFileSystem* GetPlayerFileSystem();
