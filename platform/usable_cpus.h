#pragma once

// The CPUs this process may run on, at least one: its affinity mask where the
// system has one (taskset, a container's CPU set, Windows' start /affinity),
// else every core of the machine. The default number of threads for runs.
int usable_cpus();
