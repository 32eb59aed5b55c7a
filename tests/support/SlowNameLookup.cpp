/*
 * Defines a getaddrinfo that sends lookups of the slow host to HoldLookup and hands the others to
 * the next definition in the search order. HoldLookup counts the call, then sleeps until its time
 * is up or EndSlowLookups moves the generation on. One mutex guards both numbers, so a test can
 * read the count or end lookups from another thread.
 */
#include "support/SlowNameLookup.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

namespace
{
// Never destroyed: a process may end while a lookup still waits on them, and destroying a condition variable waits
// for its waiters.
std::mutex& mutex = *new std::mutex();
std::condition_variable& ended = *new std::condition_variable();
int begun = 0;
unsigned generation = 0;

using LookupFunction = int (*) (const char*, const char*, const struct addrinfo*, struct addrinfo**);

int HoldLookup()
{
    std::unique_lock<std::mutex> lock (mutex);
    ++begun;
    if (const char* marker = std::getenv (oxnel::test::slowLookupMarkerVariable); marker != nullptr && *marker != 0)
        if (auto* file = std::fopen (marker, "w"))
            std::fclose (file);

    // Lookups begun at generation 0 all end when it becomes 1; one begun after that remembers 1
    // and holds until 2, so nothing has to be switched back.
    const auto mine = generation;
    ended.wait_for (lock, std::chrono::milliseconds (oxnel::test::slowLookupHoldMs),
                    [mine] { return generation != mine; });
    return EAI_NONAME;
}
} // namespace

namespace oxnel::test
{
bool SlowLookupsInPlace()
{
    Dl_info found {}, mine {};
    auto* symbol = dlsym (RTLD_DEFAULT, "getaddrinfo");
    // Both symbols having the same load address means that the getaddrinfo found first lies in the
    // library that holds HoldLookup.
    return symbol != nullptr && dladdr (symbol, &found) != 0
           && dladdr (reinterpret_cast<void*> (&HoldLookup), &mine) != 0 && found.dli_fbase == mine.dli_fbase;
}

int SlowLookupsBegun()
{
    std::lock_guard<std::mutex> lock (mutex);
    return begun;
}

void EndSlowLookups()
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        ++generation;
    }
    ended.notify_all();
}
} // namespace oxnel::test

extern "C" int getaddrinfo (const char* node, const char* service, const struct addrinfo* hints,
                            struct addrinfo** result)
{
    if (node != nullptr && std::strcmp (node, oxnel::test::slowLookupHost) == 0)
        return HoldLookup();

    static const auto next = reinterpret_cast<LookupFunction> (dlsym (RTLD_NEXT, "getaddrinfo"));
    return next != nullptr ? next (node, service, hints, result) : EAI_FAIL;
}
