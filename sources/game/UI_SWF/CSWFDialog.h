#pragma once
// The HUD's radio dialogue box, owned by the HUD holder.
// PENDING(menus): the dialogue box with its pages and voice clips.
class CSWFDialog
{
};
