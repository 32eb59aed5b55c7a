#pragma once
// Name lookups that take their time, for the web client's tests: a shared library of its own that stands in for the
// C library's getaddrinfo. Linked into a test program (or preloaded into a started process) it holds every lookup
// of slowLookupHost for a long while and then fails it; every other name goes to the C library as before. No lookup
// of that name ever leaves the machine.

namespace oxnel::test
{
/** The host name whose lookups hold ("invalid" is a top-level domain that never resolves). */
inline constexpr const char* slowLookupHost = "slow-lookup.invalid";

/** How long a held lookup lasts at most before it fails. */
inline constexpr int slowLookupHoldMs = 20000;

/** The environment variable that names a file the library creates when a held lookup begins (for a started
    process, whose counter the test cannot read). */
inline constexpr const char* slowLookupMarkerVariable = "OXNEL_SLOW_LOOKUP_MARKER";

/** Whether this library's getaddrinfo is the one the process's libraries find (it comes before the C library's).
    A test checks it before it lets anything look up the slow host, which must never reach a real name server. */
bool SlowLookupsInPlace();

/** How many held lookups have begun in this process. */
int SlowLookupsBegun();

/** Ends the held lookups now (they fail), and lets later ones hold again. */
void EndSlowLookups();
} // namespace oxnel::test
