#pragma once
// The program's clock and random source, injectable so tests are repeatable.

#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace olvy {

// Local date and time "now"; the real clock unless a test set another.
QDateTime currentDateTime();
// A test clock; an empty function restores the real clock.
void setClockForTests(std::function<QDateTime()> clock);

// Fills the buffer from the system's cryptographic random source (getrandom),
// or from the source a test set.
void randomBytes(void* buffer, std::size_t size);
// A test source; an empty function restores the system source.
void setRandomSourceForTests(std::function<void(void*, std::size_t)> source);

}  // namespace olvy
