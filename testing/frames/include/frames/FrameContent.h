#pragma once
// What each frame showed of the menus, in words, for the host's --frame-content:
// after every Render of a movie (RenderFX's display observer) the movie's visible
// text fields with their texts, its visible shapes filled with pictures (and
// whether each picture is still waiting to be decoded), the frame each stopped
// named clip shows, and how many pictures the frame drew as nothing for want of
// decode budget; the host asks for the lines once a frame is presented. It only
// reads the movies; it changes nothing in them.
//
// Lines, in drawing order, one movie after another as they were drawn:
//   <movie> text <path> = <text>            (line breaks written as \n)
//   <movie> picture <path> <w>x<h>[ waiting]
//   <movie> clip <path> frame <index>       (a stopped named clip of several frames)
//   <movie> refused <count>
// A path names the character's ancestors below the root and itself by instance
// name, an unnamed one by "#<depth>".
#include <string>

class RenderFX;

namespace frame_content {

// The display observer: gathers the movie's lines while the host writes them.
void Observe(RenderFX& movie);
// The lines gathered since the last call, and forgets them.
std::string Describe();

}  // namespace frame_content
