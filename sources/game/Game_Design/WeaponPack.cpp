/*
 * Holds the working half of a four-slot weapon loadout: classifying it, finding the selected
 * weapon or the flares, and refilling the slots. The pointers it hands out lead into the pack's
 * own array, so they last only as long as the pack.
 */
#include "game/Game_Design/WeaponPack.h"

WeaponPack::WeaponPack(const Weapon& w0, const Weapon& w1, const Weapon& w2, const Weapon& w3)
    : m_currentWeapon(0), m_weapons{w0, w1, w2, w3}
{
    // Done in the body because m_mode is declared before m_weapons: its initialiser would run
    // before the slots were filled.
    m_mode = ComputeMode(m_weapons);
}

int WeaponPack::ComputeMode(const Weapon (&weapons)[kSlots])
{
    int air = 0;
    int ground = 0;
    for (const Weapon& w : weapons) {
        // Standard, Flares and None count for neither side: MultiAir, LongRangeAir, Bomb, Standard
        // gives air 2, ground 1, so AirToAir.
        if (w.m_type == WeaponType::MultiAir || w.m_type == WeaponType::LongRangeAir)
            ++air;
        else if (w.m_type == WeaponType::MultiGround || w.m_type == WeaponType::Bomb)
            ++ground;
    }
    if (ground < air)
        return AirToAir;
    if (air < ground)
        return AirToGround;
    return Balanced;
}

Weapon* WeaponPack::GetCurrentWeapon()
{
    // The index is the owner's; an index out of the slots selects nothing.
    if (m_currentWeapon < 0 || m_currentWeapon >= kSlots)
        return nullptr;
    return &m_weapons[m_currentWeapon];
}

const Weapon* WeaponPack::GetCurrentWeapon() const
{
    // Reuses the range check above; the cast is harmless because that overload writes nothing.
    return const_cast<WeaponPack*>(this)->GetCurrentWeapon();
}

Weapon* WeaponPack::GetFlareWeapon()
{
    for (Weapon& w : m_weapons)
        if (w.m_type == WeaponType::Flares)
            return &w;
    return nullptr;
}

void WeaponPack::resetAmmo()
{
    for (Weapon& w : m_weapons)
        w.m_ammo = w.m_maxAmmo;
}
