#pragma once
#include <juce_core/juce_core.h>

/** Our stand-in for the account service that hands out the bearer token of the maker's web service.

    The token comes from the environment variable OXNEL_ACCESS_TOKEN and is kept in memory only: it is never
    written to a file and never logged. A token that the service refused is not handed out again in this process,
    and a token holding control characters (which would let it add request header lines) is never handed out.

    Message thread only (the web client asks from its asynchronous update).
*/
namespace AccessTokenProvider
{
/** The name of the environment variable the token is read from. */
inline constexpr const char* environmentVariable = "OXNEL_ACCESS_TOKEN";

/** A request for a token: the usable token, or empty when there is none. Counted (see GetRequestCount). */
juce::String RequestToken();

/** Whether the token is one this provider would hand out now (usable and not refused). */
bool VerifyToken (const juce::String& token);

/** The service refused this token: it is not handed out again. */
void RefuseToken (const juce::String& token);

/** True when the text can go into a request header: not empty, printable ASCII without blanks. */
bool IsUsableToken (const juce::String& token);

/** How many times RequestToken has been called since the last Reset. */
int GetRequestCount();

/** Forgets refused tokens and the request count (tests). */
void Reset();
} // namespace AccessTokenProvider
