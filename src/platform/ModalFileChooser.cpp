#include "platform/ModalFileChooser.h"

#include "platform/TopLevelWindows.h"

namespace
{
ModalFileChooser::Chooser& Replacement()
{
    static ModalFileChooser::Chooser chooser;
    return chooser;
}
ModalFileChooser::Notice& NoticeReplacement()
{
    static ModalFileChooser::Notice notice;
    return notice;
}
ModalFileChooser::FolderChooser& FolderReplacement()
{
    static ModalFileChooser::FolderChooser chooser;
    return chooser;
}
} // namespace

namespace ModalFileChooser
{
bool HasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::File BrowseForFileToOpen (const juce::String& title, const juce::String& patterns, const juce::File& start)
{
    if (auto& replacement = Replacement())
        return replacement (title, patterns, start);

    // A modal loop runs only on JUCE's own message thread: a plug-in started on a host's thread that merely holds
    // the message manager's lock cannot show one, and neither can a process without a display, nor a plug-in where
    // the chooser's window would raise an X error that ends the host.
    if (! TopLevelWindows::CanOpenHere())
        return {};

    juce::FileChooser chooser (title, start, patterns, true);
    if (! chooser.browseForFileToOpen())
        return {};

    return chooser.getResult();
}

juce::File BrowseForFolder (const juce::String& title, const juce::File& start)
{
    if (auto& replacement = FolderReplacement())
        return replacement (title, start);

    if (! TopLevelWindows::CanOpenHere())
        return {};

    juce::FileChooser chooser (title, start, "*", true);
    if (! chooser.browseForDirectory())
        return {};

    return chooser.getResult();
}

void SetFolderChooser (FolderChooser chooser)
{
    FolderReplacement() = std::move (chooser);
}

void ShowNotice (const juce::String& title, const juce::String& text)
{
    if (auto& replacement = NoticeReplacement())
    {
        replacement (title, text);
        return;
    }

    if (! TopLevelWindows::CanOpenHere())
        return;

    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, text);
}

void SetNotice (Notice notice)
{
    NoticeReplacement() = std::move (notice);
}

void SetChooser (Chooser chooser)
{
    Replacement() = std::move (chooser);
}
} // namespace ModalFileChooser
