/*
 * Serves the time and random bytes through replaceable functions, each held in a function-local
 * static that is built on first use. An empty function selects the system source. The slots carry
 * no lock, so a replacement belongs before other threads start calling.
 */
#include "core/base/clock.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace olvy {
namespace {
std::function<QDateTime()>& clockFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}
std::function<void(void*, std::size_t)>& randomFn()
{
    static std::function<void(void*, std::size_t)> fn;
    return fn;
}
}  // namespace

QDateTime currentDateTime()
{
    return clockFn() ? clockFn()() : QDateTime::currentDateTime();
}

void setClockForTests(std::function<QDateTime()> clock)
{
    clockFn() = std::move(clock);
}

void randomBytes(void* buffer, std::size_t size)
{
    if (randomFn()) {
        randomFn()(buffer, size);
        return;
    }
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        ssize_t n = getrandom(p, size, 0);
        if (n < 0) {
            // A signal came before any byte was written, so p and size still hold for another try.
            if (errno == EINTR)
                continue;
            std::abort();  // no entropy source at all: never hand out predictable key material
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void setRandomSourceForTests(std::function<void(void*, std::size_t)> source)
{
    randomFn() = std::move(source);
}

}  // namespace olvy
