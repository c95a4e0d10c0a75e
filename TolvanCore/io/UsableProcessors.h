#pragma once
// How many processors this process may run on. std::thread::hardware_concurrency
// counts the machine's online processors, also when the process is held to
// fewer (taskset, a container's cpuset, a CI runner): sizing a pool of busy
// workers by it puts several on each usable processor, where they only take
// turns and evict each other's caches.

namespace tolvan {

// The processors of the calling thread's affinity mask; the online count when
// the mask cannot be read; never below 1.
unsigned usableProcessors();

}  // namespace tolvan
