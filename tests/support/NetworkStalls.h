#pragma once
// The ways a network can hold the web client's request, for the teardown tests of the client, the standalone
// application and the plug-ins: a server that takes the request and answers nothing, a name lookup that takes its
// time (support/SlowNameLookup.h), and a redirect to a server that answers nothing. Every address stays on this
// machine: the slow name is never looked up outside it.
#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/SlowNameLookup.h"

namespace oxnel::test
{
enum class Stall
{
    silentServer,
    slowNameLookup,
    stalledRedirect
};

inline const Stall allStalls[] = { Stall::silentServer, Stall::slowNameLookup, Stall::stalledRedirect };

inline std::string StallName (const ::testing::TestParamInfo<Stall>& info)
{
    switch (info.param)
    {
        case Stall::silentServer: return "SilentServer";
        case Stall::slowNameLookup: return "SlowNameLookup";
        case Stall::stalledRedirect: return "StalledRedirect";
    }
    return "Unknown";
}

/** The path a redirected request ends at. */
inline juce::String HeldPath (const juce::String& path)
{
    return "/held" + path;
}

/** Routes the path so that a request for it stalls; returns the base address the client is to use (scheme and
    host: the server's, or for the slow lookup an https address of the slow host, to which the token may go). For
    the slow lookup in this process, it first checks that the slow lookups are in place (a fatal failure
    otherwise, and the address of the server instead, which answers nothing). */
inline juce::String PrepareStall (LoopbackServer& server, Stall stall, const juce::String& path,
                                  bool lookupsInThisProcess = true)
{
    if (stall == Stall::slowNameLookup && lookupsInThisProcess && ! SlowLookupsInPlace())
    {
        ADD_FAILURE() << "the slow name lookups are not in place: the slow host would be looked up for real";
        server.Route (path, LoopbackServer::Response::Silent());
        return server.BaseAddress();
    }

    switch (stall)
    {
        case Stall::silentServer:
            server.Route (path, LoopbackServer::Response::Silent());
            break;
        case Stall::stalledRedirect:
            server.Route (path, LoopbackServer::Response::Redirect (server.BaseAddress() + HeldPath (path)));
            server.Route (HeldPath (path), LoopbackServer::Response::Silent());
            break;
        case Stall::slowNameLookup:
            return "https://" + juce::String (slowLookupHost);
    }
    return server.BaseAddress();
}

/** Whether a request for the path has reached its stall (for the slow lookup: more lookups began than before). */
inline bool StallBegun (const LoopbackServer& server, Stall stall, const juce::String& path, int lookupsBefore)
{
    switch (stall)
    {
        case Stall::silentServer: return server.CountRequests ("GET", path) > 0;
        case Stall::stalledRedirect: return server.CountRequests ("GET", HeldPath (path)) > 0;
        case Stall::slowNameLookup: return SlowLookupsBegun() > lookupsBefore;
    }
    return false;
}

/** A generous bound for "within about a second" on a loaded machine. */
inline constexpr double teardownLimitMs = 3000.0;
} // namespace oxnel::test
