#pragma once

#include <cstddef>

// Asks the system to back [data, data + bytes) with 2 MiB pages where it can:
// a run writes its element list once, front to back, into fresh memory, and
// in huge pages that costs a few page faults instead of thousands
// (simulation_1e6_events is much the slower without it). Only whole
// huge pages inside the range are advised; elsewhere it does nothing.
void advise_huge_pages(void *data, std::size_t bytes);
