#pragma once
// Work handed to a Qt thread pool, and its result handed back through Qt's
// future and event queue, are ordered by Qt's own locks and atomics. A
// race-checking build cannot see those inside the distribution's Qt, so the
// two hand-overs are also marked here, on an address that lives for the
// whole call. In any other build these do nothing.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace tolvan::ui {

// Everything this thread did so far is visible to whoever takes over `edge`.
inline void handOver(const void* edge) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(edge));
#else
    (void)edge;
#endif
}

// Sees everything done before the last hand-over of `edge`.
inline void takeOver(const void* edge) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(edge));
#else
    (void)edge;
#endif
}

}  // namespace tolvan::ui
