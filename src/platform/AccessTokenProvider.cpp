/*
 * Reads the token afresh from the environment on each request and hands it out only when it fits
 * in a header and its hash is not among the refused ones.
 */
#include "platform/AccessTokenProvider.h"

#include <cstdlib>
#include <set>

namespace
{
// Refused tokens are remembered by a hash only, so that no second clear copy of a token stays in memory.
std::set<juce::int64>& RefusedHashes()
{
    // Set and counter are shared by the whole process and have no lock, so calls must stay on one
    // thread.
    static std::set<juce::int64> hashes;
    return hashes;
}

int requestCount = 0;

juce::String TokenFromEnvironment()
{
    const char* value = std::getenv (AccessTokenProvider::environmentVariable);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}
} // namespace

namespace AccessTokenProvider
{
bool IsUsableToken (const juce::String& token)
{
    if (token.isEmpty())
        return false;

    for (auto p = token.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // The blank (0x20) and DEL (0x7f) are both shut out, so "a b" fails at its second
        // character.
        if (c <= 0x20 || c >= 0x7f)
            return false;
    }
    return true;
}

bool VerifyToken (const juce::String& token)
{
    return IsUsableToken (token) && RefusedHashes().count (token.hashCode64()) == 0;
}

juce::String RequestToken()
{
    // Counted before the token is checked, so a request that ends empty counts too.
    ++requestCount;
    const auto token = TokenFromEnvironment();
    return VerifyToken (token) ? token : juce::String();
}

void RefuseToken (const juce::String& token)
{
    if (token.isNotEmpty())
        RefusedHashes().insert (token.hashCode64());
}

int GetRequestCount()
{
    return requestCount;
}

void Reset()
{
    RefusedHashes().clear();
    requestCount = 0;
}
} // namespace AccessTokenProvider
