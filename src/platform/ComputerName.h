#pragma once
#include <juce_core/juce_core.h>

/** The computer's name as the system reports it, cleaned for display and for the web service: a trailing
    "(?)" (which marks a name the system could not resolve) is removed when the name has at least 5
    characters, and surrounding white space is trimmed. Safe from any thread. */
juce::String GetCleanComputerName();

/** The cleaning rule of GetCleanComputerName() applied to a given name. */
juce::String CleanComputerName (const juce::String& rawName);
