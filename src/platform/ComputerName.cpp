/*
 * Cuts the mark off the end of the system's name first and trims white space afterwards.
 */
#include "platform/ComputerName.h"

juce::String CleanComputerName (const juce::String& rawName)
{
    static const juce::String unresolvedMark ("(?)");

    auto name = rawName;
    // "ab(?)" becomes "ab"; "a(?)" has four characters and stays.
    if (name.length() >= 5 && name.endsWith (unresolvedMark))
        name = name.dropLastCharacters (unresolvedMark.length());

    return name.trim();
}

juce::String GetCleanComputerName()
{
    return CleanComputerName (juce::SystemStats::getComputerName());
}
