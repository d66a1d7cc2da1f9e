/*
 * Turns the display tree of each drawn movie into lines of text. Observe appends to one shared
 * string, s_lines: first the movie's refusal count, then what Walk finds going depth first from
 * the root's children. Describe hands that string over and leaves it empty, so movies observed
 * between two calls end up in one answer. Nothing locks the string, so the two must not run at the
 * same time.
 */
#include "frames/FrameContent.h"

#include "flash/character.h"
#include "flash/generic_character.h"
#include "flash/player.h"
#include "flash/sprite_instance.h"
#include "menufx/RenderFX.h"
#include "render/fill_style.h"
#include "render/shape_character_def.h"

#include "osp/Host.h"

#include <cstdio>
#include <string>
#include <vector>

namespace frame_content {
namespace {

std::string s_lines;

// The part after the last slash of either kind: "menus/hud.swf" gives "hud.swf", and a path
// without a slash comes back whole.
std::string MovieName(const RenderFX& movie)
{
    const std::string path = movie.GetPath();
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Step(flash::character* character)
{
    const flash::fl_string& name = character->get_name();
    return name.length() > 0 ? std::string(name.c_str()) : "#" + std::to_string(character->get_depth());
}

// Keeps an entry on a single line. Each break character is replaced on its own, so "\r\n" comes
// out as two \n marks; null text reads as empty.
std::string OneLine(const char* text)
{
    std::string line;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n' || *c == '\r')
            line += "\\n";
        else
            line += *c;
    }
    return line;
}

// The pictures a shape or a placed picture shows: their sizes, and whether one
// still waits to be decoded.
void Pictures(flash::character* character, std::vector<flash::bitmap_character_def*>& out)
{
    flash::character_def* def = character->get_character_def();
    if (!def)
        return;
    if (def->is(flash::AS_BITMAP)) {
        out.push_back(static_cast<flash::bitmap_character_def*>(def));
        return;
    }
    // One entry for each fill that has a picture, so a picture used by two fills is listed twice.
    if (auto* shape = dynamic_cast<flash::shape_character_def*>(def)) {
        const flash::array<flash::fill_style>& fills = shape->get_fill_styles();
        for (int i = 0; i < fills.size(); ++i)
            if (flash::bitmap_character_def* picture = fills[i].m_bitmap_character.get_ptr())
                out.push_back(picture);
    }
}

void Walk(RenderFX& movie, const std::string& prefix, flash::character* character, const std::string& path)
{
    // Returning here also drops everything below a hidden character, whatever the children's own
    // flags say.
    if (!character->get_visible())
        return;
    if (character->is(flash::AS_EDIT_TEXT)) {
        s_lines += prefix + " text " + path + " = " + OneLine(movie.GetText(character)) + "\n";
        return;
    }
    std::vector<flash::bitmap_character_def*> pictures;
    Pictures(character, pictures);
    for (flash::bitmap_character_def* picture : pictures) {
        auto* bitmap = dynamic_cast<flash::bitmap_character*>(picture);
        char size[48] = "";
        // When the cast fails the size stays empty and the line is still written. Two ints need at
        // most 25 bytes with the terminator, so 48 is enough.
        if (bitmap)
            std::snprintf(size, sizeof size, " %dx%d", bitmap->get_width(), bitmap->get_height());
        s_lines += prefix + " picture " + path + size + (picture->is_decoded() ? "" : " waiting") + "\n";
    }
    // There is no return after the clip line: the children are walked whether or not the clip
    // earned one.
    if (auto* sprite = flash::cast_to<flash::sprite_instance>(character)) {
        // A named clip of several frames shows one the game chose (a bar's fill, an
        // icon, a button's state); a playing one moves by itself.
        if (sprite->get_frame_count() > 1 && sprite->get_name().length() > 0 &&
            sprite->get_play_state() == flash::character::STOP)
            s_lines += prefix + " clip " + path + " frame " + std::to_string(sprite->get_current_frame()) + "\n";
        flash::display_list& children = sprite->get_display_list();
        for (int c = 0; c < children.size(); ++c)
            if (flash::character* child = children.get_character(c))
                Walk(movie, prefix, child, path.empty() ? Step(child) : path + "." + Step(child));
    }
}

}  // namespace

void Observe(RenderFX& movie)
{
    // Leaving before anything is appended keeps s_lines from growing in runs that describe no
    // frames.
    if (!osp::host::describesFrames())
        return;
    const std::string prefix = MovieName(movie);
    if (flash::player* player = movie.GetPlayer())
        if (const int refused = player->get_decode_refusals())
            s_lines += prefix + " refused " + std::to_string(refused) + "\n";
    // The root gets no line or path step of its own: a child "bar" holding "fill" reads
    // "bar.fill".
    flash::character* root = movie.GetFlashRoot();
    if (auto* sprite = root ? flash::cast_to<flash::sprite_instance>(root) : nullptr) {
        flash::display_list& children = sprite->get_display_list();
        for (int c = 0; c < children.size(); ++c)
            if (flash::character* child = children.get_character(c))
                Walk(movie, prefix, child, Step(child));
    }
}

std::string Describe()
{
    std::string lines;
    lines.swap(s_lines);
    return lines;
}

}  // namespace frame_content
