#pragma once

/** What the settings window asks of its pages: take the preferences again (without sending change notifications),
    and hear that the window is closing. A page's component name and component ID are its page name. Message
    thread. */
class PrefPage
{
public:
    virtual ~PrefPage() = default;

    /** Sets every control of the page from the preferences, without notifications. */
    virtual void RefreshFromPrefs() {}

    /** The settings window is closing. */
    virtual void OnClose() {}
};
