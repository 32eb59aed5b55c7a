/*
 * Replacing the C library's allocation and mutex functions in the test program lets ordinary calls
 * be counted without changing the code under test. A hook adds to the calling thread's counter
 * while that thread's watching flag is set, then passes the call on to the real function. Opening
 * a watch clears both counters and raises the flag, GetCounts reads them, and closing lowers the
 * flag. This state belongs to the thread, not to the watch object, so a watch must be opened and
 * read on the thread it measures.
 */
#include "AudioThreadWatch.h"

#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
// These glibc entry points need no lookup, so the hooks below can serve allocations made by dlsym
// itself.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
__thread int watching = 0;
__thread long allocations = 0;
__thread long mutexLocks = 0;

using MutexFunction = int (*) (pthread_mutex_t*);
MutexFunction realMutexLock = nullptr;
MutexFunction realMutexTryLock = nullptr;

// Resolved on first use: shared libraries' initialisers (libGL's among them) lock mutexes before this program's
// static constructors run.
MutexFunction RealMutexLock()
{
    if (realMutexLock == nullptr)
        realMutexLock = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return realMutexLock;
}

MutexFunction RealMutexTryLock()
{
    if (realMutexTryLock == nullptr)
        realMutexTryLock = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));
    return realMutexTryLock;
}

inline void CountAllocation()
{
    if (watching != 0)
        ++allocations;
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    CountAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    CountAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    CountAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    CountAllocation();
    *result = __libc_memalign (alignment, size);
    // Failure is told through the return value, not errno.
    return *result != nullptr ? 0 : 12;
}

void* aligned_alloc (size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign (alignment, size);
}

void free (void* pointer)
{
    __libc_free (pointer);
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (watching != 0)
        ++mutexLocks;
    return RealMutexLock() (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    // An attempt counts even when the mutex turns out to be busy.
    if (watching != 0)
        ++mutexLocks;
    return RealMutexTryLock() (mutex);
}
}

namespace oxnel::test
{
AudioThreadWatch::AudioThreadWatch()
{
    // A second watch on the same thread would clear the first one's counts.
    allocations = 0;
    mutexLocks = 0;
    watching = 1;
}

AudioThreadWatch::~AudioThreadWatch()
{
    watching = 0;
}

AudioThreadCounts AudioThreadWatch::GetCounts() const
{
    return { allocations, mutexLocks };
}
} // namespace oxnel::test
