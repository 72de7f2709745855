#pragma once

#include "Random_stream.h"

#include <cstdint>
#include <functional>

// The program's one pseudo-random sequence, from which the generator window
// and the desktop runs draw. glibc's rand() takes a lock on every call; this
// costs a few instructions per integer.
namespace random_source {

inline constexpr int max_value = Random_stream::max_value;

namespace detail {
inline Random_stream program;
inline std::function<int()> scripted;
} // namespace detail

// Seeds the sequence; the same seed gives the same sequence.
void seed(std::uint64_t value);

// Seeds the sequence with replication `index` of a seed (see
// Random_stream::replication): index 0 is seed(value).
void seed_replication(std::uint64_t value, std::uint64_t index);

// Seeds from the clock and returns the seed used, so a run can be repeated.
std::uint64_t seed_from_clock();

// Replaces the engine by a caller's source (tests script exact integers,
// benchmarks compare with glibc); an empty function restores the engine.
// Scripted_source does this for a scope.
void set_scripted(std::function<int()> source);

inline int next()
{
    if (detail::scripted) [[unlikely]]
        return detail::scripted();
    return detail::program.next();
}

inline bool is_scripted()
{
    return static_cast<bool>(detail::scripted);
}

// See Random_stream::next_word(). Only while not scripted.
inline std::uint64_t next_word()
{
    return detail::program.next_word();
}

// The sequence's own stream, for a run that takes its words in blocks and
// gives back those it did not use. Only while not scripted.
inline Random_stream &program_stream()
{
    return detail::program;
}

inline int chunk(std::uint64_t word, int j)
{
    return Random_stream::chunk(word, j);
}

// The sequence replaced by a caller's source while this object lives.
class Scripted_source
{
public:
    explicit Scripted_source(std::function<int()> source);
    ~Scripted_source();

    Scripted_source(const Scripted_source &) = delete;
    Scripted_source &operator=(const Scripted_source &) = delete;
};

} // namespace random_source
