#pragma once
// The Math object: a plain object of constants and natives, made once per player
// and kept in the global object under "math" (names ignore case, so scripts'
// Math.PI finds it). Math.random draws from the player's generator.
namespace flash
{

class as_object;
class player;

as_object* math_init(player* owner);

} // namespace flash
