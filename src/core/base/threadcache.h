#pragma once

#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace olvy {

// One T per thread, made on first use. The main thread's is never destroyed: the work kept at the
// program's end is saved from an exit handler, which runs after exit() has destroyed the
// main thread's thread_local objects. Another thread's goes with the thread.
template <class T> T& threadCache()
{
    thread_local T* mine = nullptr;
    if (!mine) {
        if (::gettid() == ::getpid()) {
            static T* const immortal = new T();
            mine = immortal;
        } else {
            thread_local std::unique_ptr<T> owned = std::make_unique<T>();
            mine = owned.get();
        }
    }
    return *mine;
}

} // namespace olvy
