#pragma once
#include <juce_core/juce_core.h>

/** One unread notification of the player's account at the maker's web service. A plain value. */
struct NotificationRecord
{
    juce::String id;             // the service's id, used in the mark-read address
    juce::String title;          // the dialog's title
    juce::String text;           // shown in the dialog's text box (the service gives it as "title" too)
    juce::String imageId { "0" };
    juce::String imageURL;
    juce::String link;           // opened when the player clicks the image
    juce::String manufacturerId;
    bool hasRead = false;
};
