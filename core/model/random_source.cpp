/*
 * Seeds or replaces the one sequence behind the namespace's draws: seeding assigns a whole new
 * stream, so earlier draws leave no trace, while a scripted source stands in front of the stream
 * and leaves its state alone.
 */
#include "random_source.h"

#include <chrono>
#include <utility>

namespace random_source {

void seed(std::uint64_t value)
{
    detail::program = Random_stream(value);
}

void seed_replication(std::uint64_t value, std::uint64_t index)
{
    detail::program = Random_stream::replication(value, index);
}

std::uint64_t seed_from_clock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto value = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    seed(value);
    return value;
}

void set_scripted(std::function<int()> source)
{
    detail::scripted = std::move(source);
}

Scripted_source::Scripted_source(std::function<int()> source)
{
    set_scripted(std::move(source));
}

Scripted_source::~Scripted_source()
{
    // An empty function makes next() draw from the stream again, from where it stood.
    set_scripted({});
}

} // namespace random_source
