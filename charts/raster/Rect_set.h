#pragma once

#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_set>

// Rectangles met so far. QPainter paints the same pixels for every drawing
// of one rectangle with one pen width, so of rectangles painted in order only
// the last of each shows: going through them backwards, a rectangle met
// before need not be painted.
class Rect_set
{
public:
    // True when the rectangle was not met before.
    bool insert(const QRect &rect)
    {
        // Neighbouring records mostly give a rectangle met a moment ago: a
        // look among the recent ones saves most of the set's look-ups.
        Recent &slot = recent[std::size_t(mix(rect) >> (64 - recent_bits))];
        if (slot.filled && slot.rect == rect)
            return false;
        slot = Recent{rect, true};
        return rects.insert(Key{rect}).second;
    }

private:
    struct Key
    {
        QRect rect;
        bool operator==(const Key &other) const { return rect == other.rect; }
    };
    // The rectangle's four numbers in 64 bits whose high bits mix all of them.
    static std::uint64_t mix(const QRect &rect)
    {
        const std::uint64_t place =
            (std::uint64_t(std::uint32_t(rect.x())) << 32) | std::uint32_t(rect.y());
        const std::uint64_t size =
            (std::uint64_t(std::uint32_t(rect.width())) << 32) | std::uint32_t(rect.height());
        return place * 0x9E3779B97F4A7C15ull ^ size;
    }
    struct Hash
    {
        std::size_t operator()(const Key &key) const
        {
            return std::hash<std::uint64_t>()(mix(key.rect));
        }
    };
    struct Recent
    {
        QRect rect;
        bool filled = false;
    };
    static constexpr int recent_bits = 8;

    std::unordered_set<Key, Hash> rects;
    std::array<Recent, std::size_t(1) << recent_bits> recent{};
};
