#include "platform/ModalFileChooser.h"

#include "platform/TopLevelWindows.h"

namespace
{
ModalFileChooser::Chooser& Replacement()
{
    static ModalFileChooser::Chooser chooser;
    return chooser;
}
} // namespace

namespace ModalFileChooser
{
bool HasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::File BrowseForFileToOpen (const juce::String& title, const juce::String& patterns)
{
    if (auto& replacement = Replacement())
        return replacement (title, patterns);

    // A modal loop runs only on JUCE's own message thread: a plug-in started on a host's thread that merely holds
    // the message manager's lock cannot show one, and neither can a process without a display, nor a plug-in where
    // the chooser's window would raise an X error that ends the host.
    if (! TopLevelWindows::CanOpenHere())
        return {};

    juce::FileChooser chooser (title, juce::File(), patterns, true);
    if (! chooser.browseForFileToOpen())
        return {};

    return chooser.getResult();
}

void SetChooser (Chooser chooser)
{
    Replacement() = std::move (chooser);
}
} // namespace ModalFileChooser
