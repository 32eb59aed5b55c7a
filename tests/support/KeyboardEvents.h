#pragma once
// A keyboard-state listener that writes down what it is told, as "on <channel> <note> <velocity>" and
// "off <channel> <note> <velocity>" texts (velocity with two decimals), with a name prefix when given.
#include <cstdio>
#include <string>
#include <vector>

#include "keyboards/MyMidiKeyboardState.h"

namespace oxnel::test
{
class KeyboardEvents final : public MyMidiKeyboardStateListener
{
public:
    explicit KeyboardEvents (std::vector<std::string>& logToUse, std::string namePrefix = {})
        : log (logToUse), prefix (std::move (namePrefix))
    {
    }

    void handleNoteOn (MyMidiKeyboardState*, int channel, int note, float velocity) override
    {
        log.push_back (Named ("on", channel, note, velocity));
    }

    void handleNoteOff (MyMidiKeyboardState*, int channel, int note, float velocity) override
    {
        log.push_back (Named ("off", channel, note, velocity));
    }

    static std::string Text (const char* what, int channel, int note, float velocity)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%s %d %d %.2f", what, channel, note, (double) velocity);
        return text;
    }

private:
    std::string Named (const char* what, int channel, int note, float velocity) const
    {
        return prefix + Text (what, channel, note, velocity);
    }

    std::vector<std::string>& log;
    std::string prefix;
};
} // namespace oxnel::test
