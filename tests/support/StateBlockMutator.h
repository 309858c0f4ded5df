#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

// Damages saved state blocks the way a broken disk, a bad edit or a hostile
// file might: flipped bytes, stray markup characters, spliced-in deep
// nesting and markup fragments, cut-off ends, rewritten length and trailer
// size words. Seeded, so a failing case can be made again.
class StateBlockMutator
{
public:
    explicit StateBlockMutator (std::uint32_t seed);

    // A copy of `block` with one or two damages.
    std::string mutate (const std::string& block);

private:
    size_t anyPosition (const std::string& block);
    int upTo (int n);

    template<typename Item, size_t count>
    const Item& pick (const std::array<Item, count>& items)
    {
        return items[static_cast<size_t> (upTo (static_cast<int> (count) - 1))];
    }

    void damageOnce (std::string& block);

    std::mt19937 random;
};
