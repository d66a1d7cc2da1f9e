#pragma once
// One selectable loadout of an aircraft: up to four weapons with their ammunition.
// A plain value: the player's controller copies a pack from the aircraft table and
// fires from its copy; the table's packs are never written.

namespace WeaponType
{
enum : unsigned char
{
    None = 0,
    Standard = 1,    // standard missile, any target
    MultiAir = 2,    // multi-target air missile
    MultiGround = 3, // multi-target ground missile
    LongRangeAir = 4,
    Bomb = 5,
    Flares = 6,
};
} // namespace WeaponType

struct Weapon
{
    int m_ammo = 0;
    int m_maxAmmo = 0;
    unsigned char m_type = WeaponType::None; // None: an empty slot

    constexpr Weapon() = default;
    constexpr Weapon(int ammo, int maxAmmo, unsigned char type) : m_ammo(ammo), m_maxAmmo(maxAmmo), m_type(type) {}
};

struct WeaponPack
{
    enum Mode
    {
        AirToAir = 0,
        AirToGround = 1,
        Balanced = 2,
    };
    static constexpr int kSlots = 4;

    int m_mode = Balanced;
    int m_currentWeapon = 0;
    Weapon m_weapons[kSlots];

    WeaponPack() = default;
    // Copies the four slots in order, selects the first and classifies the pack.
    WeaponPack(const Weapon& w0, const Weapon& w1, const Weapon& w2, const Weapon& w3);

    Weapon* GetCurrentWeapon();
    const Weapon* GetCurrentWeapon() const;
    // The first slot holding flares, or null.
    Weapon* GetFlareWeapon();
    // Every slot back to its maximum ammunition (respawn).
    void resetAmmo();

    // Slots are counted, not rounds: more air slots than ground slots is air-to-air.
    static int ComputeMode(const Weapon (&weapons)[kSlots]);
};
