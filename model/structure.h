#pragma once

#include <cstdint>

// The group's structure function over element states (1 works): group 0 is up
// while one of three works, group 1 while both of one of three pairs work,
// every other group while two of three work.
// Bitwise rather than short-circuit: the states are random, and a branch per
// element would be mispredicted at every other event.
inline bool structure_up(std::int32_t gruppa, const std::uint8_t *e)
{
    switch (gruppa) {
    case 0:
        return (e[0] | e[1] | e[2]) != 0;
    case 1:
        return ((e[0] & e[1]) | (e[2] & e[3]) | (e[4] & e[5])) != 0;
    default:
        return e[0] + e[1] + e[2] >= 2;
    }
}
