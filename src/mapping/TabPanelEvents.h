#pragma once

/** A page of the bottom tab area: told when it becomes the selected tab and when it stops being it. Both do
    nothing unless a page says otherwise. Message thread. */
class TabPanelEvents
{
public:
    virtual ~TabPanelEvents() = default;
    virtual void OnTabShown() {}
    virtual void OnTabHidden() {}
};
