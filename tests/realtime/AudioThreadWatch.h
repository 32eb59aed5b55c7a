#pragma once
// Counts heap allocations and mutex locks made by the current thread while a watch is open. The test program
// interposes the C library's allocation and mutex functions to do so; other threads are not counted.

namespace oxnel::test
{
struct AudioThreadCounts
{
    long allocations = 0;
    long mutexLocks = 0;
};

class AudioThreadWatch
{
public:
    AudioThreadWatch();
    ~AudioThreadWatch();

    /** What the current thread did since the watch opened. */
    AudioThreadCounts GetCounts() const;
};
} // namespace oxnel::test
