#include "core/JYResources.h"

#include "core/TimeStampLogger.h"

void JYResources::ReservedSlot0() {}

void JYResources::LogMessage (const char* text)
{
    TimeStampLogger::Write (juce::String::fromUTF8 (text != nullptr ? text : ""));
}
