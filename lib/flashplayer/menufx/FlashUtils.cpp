/*
 * Helps menu code with the characters of a loaded movie: where they sit, which animation or frame
 * they show, and which glyphs are made ahead of drawing. Movie coordinates are twips, 20 to a
 * pixel; GetAbsolutePosition stays in twips, while the rectangle and the centre built on it are in
 * pixels. A null character makes the animation, glyph and frame helpers answer false, 0 or -1.
 */
#include "menufx/FlashUtils.h"

#include "base/array.h"
#include "flash/sprite_instance.h"
#include "text/edit_text.h"
#include "text/font.h"
#include "menufx/RenderFX.h"

const char FlashUtils::CACHE_CHARS_a_TO_z[] = "abcdefghijklmnopqrstuvwxyz";
const char FlashUtils::CACHE_CHARS_A_TO_Z[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char FlashUtils::CACHE_CHARS_NUMBERS[] = "0123456789";

flash::point FlashUtils::GetAbsolutePosition(flash::character* character)
{
	flash::point sum;
	for (flash::character* ch = character; ch; ch = ch->get_parent()) {
		// Only the translation parts are added, so an ancestor's scale or rotation does not enter:
		// a child at 200 in a parent at 100 gives 300.
		sum.m_x += ch->get_matrix().m_[0][2];
		sum.m_y += ch->get_matrix().m_[1][2];
	}
	return sum;
}

flash::rect FlashUtils::GetAbsoluteBoundingRect(flash::character* character)
{
	if (!character)
		return flash::rect();
	flash::rect bound;
	character->get_bound(&bound);
	// The sum starts at the parent, so the character's own translation is not added to the bound:
	// a left edge of 40 with a parent at 160 gives (40 + 160) / 20 = 10 pixels.
	const flash::point parent = GetAbsolutePosition(character->get_parent());
	return flash::rect((bound.m_x_min + parent.m_x) / 20.0f, (bound.m_x_max + parent.m_x) / 20.0f,
	                   (bound.m_y_min + parent.m_y) / 20.0f, (bound.m_y_max + parent.m_y) / 20.0f);
}

flash::point FlashUtils::GetAbsoluteCenter(flash::character* character)
{
	const flash::rect r = GetAbsoluteBoundingRect(character);
	return flash::point((r.m_x_min + r.m_x_max) / 2.0f, (r.m_y_min + r.m_y_max) / 2.0f);
}

bool FlashUtils::PlayAnim(RenderFX* menu, flash::character* character, const char* label)
{
	if (!menu || !character || !label)
		return false;
	if (menu->PlayAnim(character, label))
		return true;
	// Without such an animation the label may name a script method. The member is looked up first
	// because InvokeASCallback also returns true when the method is missing.
	flash::as_value member;
	return character->get_member(flash::fl_stringi(label), &member) && menu->InvokeASCallback(character, label);
}

bool FlashUtils::PlayAnim(RenderFX* menu, const char* path, const char* label)
{
	if (!menu || !path)
		return false;
	return PlayAnim(menu, menu->Find(path), label);
}

void FlashUtils::ScanForAnims(RenderFX* menu, flash::array<flash::character*>& list)
{
	if (!menu)
		return;
	const flash::array<flash::character*>& found = menu->FindCharacters(menu->GetFlashRoot(), "text", 0);
	for (int i = 0; i < found.size(); ++i)
		list.push_back(found[i]);
}

int FlashUtils::PreloadGlyph(const char* text, flash::character* character, RenderFX* menu)
{
	if (!menu || !character || !character->is(flash::AS_EDIT_TEXT))
		return 0;
	flash::edit_text_character* field = flash::cast_to<flash::edit_text_character>(character);
	if (!field)
		return 0;
	// The field's own text is copied: GetText's answer lives until its next call.
	const flash::fl_string own(text ? "" : field->to_string());
	const char* glyphs = text ? text : own.c_str();
	const flash::font* font = field->m_font.get_ptr();
	const char* name = font ? font->get_name().c_str() : "";
	const bool bold = font && font->is_bold();
	const bool italic = font && font->is_italic();
	// The text height is in twips, and the cast drops the fraction: 490 / 20 = 24.5 gives size 24.
	const int size = int(field->m_text_height / 20.0f);
	// The filters the field is drawn with: its own, else its nearest ancestor's.
	const flash::array<flash::filter>* filters = nullptr;
	for (flash::character* ch = character; ch && !filters; ch = ch->get_parent())
		if (ch->get_effect().m_filters.size() > 0)
			filters = &ch->get_effect().m_filters;
	if (!filters)
		return menu->PreloadGlyphs(glyphs, name, size, bold, italic);
	int count = 0;
	for (int i = 0; i < filters->size(); ++i) {
		const flash::filter& f = (*filters)[i];
		// Each call carries one filter's id and blur, so a field with two filters adds two results
		// to the count.
		count += menu->PreloadGlyphs(glyphs, name, size, bold, italic, f.m_id, f.m_blur_x, f.m_blur_y);
	}
	return count;
}

int FlashUtils::GetFrameIDFromName(flash::character* character, const char* label)
{
	flash::sprite_instance* sprite = character ? flash::cast_to<flash::sprite_instance>(character) : nullptr;
	// A null label or a character that is no sprite gives -1, which GotoFrame refuses as out of
	// range.
	return sprite && label ? sprite->get_frameid_from_label(label) : -1;
}

bool FlashUtils::GotoFrame(flash::character* character, int frame)
{
	flash::sprite_instance* sprite = character ? flash::cast_to<flash::sprite_instance>(character) : nullptr;
	if (!sprite || frame < 0 || frame >= sprite->get_frame_count())
		return false;
	sprite->goto_frame(frame);
	// Stopping after the jump keeps the clip from playing on from that frame.
	sprite->set_play_state(flash::character::STOP);
	return true;
}

bool FlashUtils::GotoFrame(flash::character* character, const char* label)
{
	return GotoFrame(character, GetFrameIDFromName(character, label));
}
