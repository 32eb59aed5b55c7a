#pragma once
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal open-file chooser through which the player locates files the program cannot find, and the modal
    folder chooser.

    It blocks until the player picks a file or cancels, and answers the picked file, or an empty juce::File for a
    cancel. Without a display, or off JUCE's own message thread (a plug-in that a host starts on a thread of its
    own holding the message manager's lock), nothing can be shown: that counts as a cancel, at once.

    A process may replace the chooser (tests do, so that nothing waits for a player); the replacement answers the
    same way.

    Message thread (or a thread holding its lock).
*/
namespace ModalFileChooser
{
/** Gets the title, the file patterns (";"-separated wildcards such as "*.dll;*.so") and the folder the chooser
    starts in (an empty juce::File: no start location). */
using Chooser = std::function<juce::File (const juce::String& title, const juce::String& patterns,
                                          const juce::File& start)>;

/** Shows the chooser with a title and file patterns, starting in a folder (none when start is empty). */
juce::File BrowseForFileToOpen (const juce::String& title, const juce::String& patterns,
                                const juce::File& start = {});

/** Replaces the chooser for the rest of the process; null restores the native one. */
void SetChooser (Chooser chooser);

/** Gets the title and the folder the chooser starts in. */
using FolderChooser = std::function<juce::File (const juce::String& title, const juce::File& start)>;

/** Shows a folder chooser with a title, starting in a folder; answers the chosen folder, or an empty juce::File for
    a cancel (and, without a display, at once). */
juce::File BrowseForFolder (const juce::String& title, const juce::File& start);

/** Replaces the folder chooser for the rest of the process; null restores the native one. */
void SetFolderChooser (FolderChooser chooser);

/** Gets the title and the text of a notice. */
using Notice = std::function<void (const juce::String& title, const juce::String& text)>;

/** Tells the player something before a chooser opens (why it opens again): a modal message box with an OK button
    that returns when the player closes it. Where no chooser could be shown, nothing is shown and it returns at
    once. */
void ShowNotice (const juce::String& title, const juce::String& text);

/** Replaces the notice for the rest of the process; null restores the native one. */
void SetNotice (Notice notice);

/** Whether a display exists on which a chooser can be shown. */
bool HasDisplay();
} // namespace ModalFileChooser
