/*
 * Builds the settings window's page buttons, makes a page when its button is chosen, and ties the
 * window's opening and closing to the stored preferences. Show puts the panel into a reusable
 * dialog frame, refreshes the page that already exists and then selects the remembered one. When
 * the frame closes, OnDialogClosed lets the page finish before the preferences are broadcast and
 * saved. The cables and audio pages depend on a switch and on running as an application, and Show
 * checks the same conditions again before it trusts a remembered name.
 */
#include "services/JYPreferencePanel.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "platform/TimeStampLogger.h"
#include "services/SettingsEditorSide.h"
#include "dialogs/SafeDialog.h"
#include "services/AccountPrefs.h"
#include "services/AudioPrefs.h"
#include "services/CablePrefPage.h"
#include "services/GeneralPrefs.h"
#include "services/InterfacePrefs.h"
#include "services/PrefIcons.h"
#include "services/PrefPage.h"

namespace
{
namespace Pages
{
const juce::String general { "General" };
const juce::String interface { "Interface" };
const juce::String account { "Account" };
const juce::String cables { "Cables" };
const juce::String audio { "Audio/MIDI" };
} // namespace Pages

bool RunsStandalone()
{
    // A JUCE application object exists only when the program runs as its own application; inside a
    // plug-in host this is null.
    return juce::JUCEApplicationBase::getInstance() != nullptr;
}

bool HasCables()
{
    return JYPrefs::GetInstance()->switches.cables;
}

// Tab and Shift+Tab as everywhere; no control is anyone's default.
class NoDefaultFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};

template <typename Visit>
void ForEachPrefPage (juce::Component& panel, Visit&& visit)
{
    for (auto* child : panel.getChildren())
        if (auto* page = dynamic_cast<PrefPage*> (child))
            visit (*page);
}
} // namespace

JYPreferencePanel::JYPreferencePanel (JYCore& c, SettingsEditorSide& e) : core (c), editorSide (e)
{
    // The base class selects the first page added, so this call already creates the General page
    // through createComponentForPage. The core and editorSide references must be set before it, as
    // the initialiser list does.
    AddPage (Pages::general);
    AddPage (Pages::interface);
    AddPage (Pages::account);

    if (HasCables())
        AddPage (Pages::cables);

    if (RunsStandalone())
        AddPage (Pages::audio);

    setButtonSize (pageButtonSize);
    // The true flag also delivers events from nested children, which is how buttons deep inside a
    // page are reached.
    addMouseListener (&clickFocusRule, true);
}

JYPreferencePanel::~JYPreferencePanel()
{
    removeMouseListener (&clickFocusRule);
    // The safe pointer turns null when the frame is deleted elsewhere, so the frame is never
    // deleted twice.
    delete dialog.getComponent();
}

std::unique_ptr<juce::ComponentTraverser> JYPreferencePanel::createKeyboardFocusTraverser()
{
    return std::make_unique<NoDefaultFocusTraverser>();
}

void JYPreferencePanel::ButtonsLeaveFocusOnClick::mouseEnter (const juce::MouseEvent& event)
{
    // The pointer reaches a component before it can press it.
    if (auto* button = dynamic_cast<juce::Button*> (event.eventComponent))
        button->setMouseClickGrabsKeyboardFocus (false);
}

void JYPreferencePanel::AddPage (const juce::String& name)
{
    icons.push_back (PrefIcons::Make (name, false));
    icons.push_back (PrefIcons::Make (name, true));
    // These point to the drawables themselves, not to the vector's elements, so they stay valid
    // when the vector grows.
    auto* normal = icons[icons.size() - 2].get();
    auto* highlighted = icons.back().get();
    addSettingsPage (TRANS (name), normal, highlighted, highlighted);
}

bool JYPreferencePanel::HasPage (const juce::String& name) const
{
    for (auto* button : GetPageButtons())
        if (button->getName() == name)
            return true;
    return false;
}

// Looks at direct children only, so drawable buttons inside a page are not counted as page
// buttons.
juce::Array<juce::DrawableButton*> JYPreferencePanel::GetPageButtons() const
{
    juce::Array<juce::DrawableButton*> pageButtons;
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::DrawableButton*> (child))
            pageButtons.add (button);
    return pageButtons;
}

// The base class passes the button's title, which AddPage translated, so the comparisons use the
// translated names too. The base class owns the returned page and deletes it when another is
// chosen.
juce::Component* JYPreferencePanel::createComponentForPage (const juce::String& pageName)
{
    juce::String name = pageName;
    juce::Component* page = nullptr;

    if (pageName == TRANS (Pages::general))
        page = new GeneralPrefs (core, editorSide);
    else if (pageName == TRANS (Pages::cables))
        page = new CablePrefPage (core, editorSide);
    else if (pageName == TRANS (Pages::interface))
        page = new InterfacePrefs (core, editorSide);
    else if (pageName == TRANS (Pages::account))
        page = new AccountPrefs (editorSide, core, editorSide.GetSoftwareUpdater());
    else if (pageName == TRANS (Pages::audio))
    {
        if (auto* devices = RunsStandalone() ? core.deviceManager : nullptr)
        {
            page = new AudioPrefs (*devices, core);
        }
        else
        {
            page = new GeneralPrefs (core, editorSide);
            // The fallback page is also named General, so closing the window remembers General and
            // not the audio page that could not be made.
            name = Pages::general;
        }
    }

    if (page != nullptr)
    {
        page->setName (name);
        page->setComponentID (name);
    }
    return page;
}

SafeDialog* JYPreferencePanel::GetDialog() const noexcept
{
    return dynamic_cast<SafeDialog*> (dialog.getComponent());
}

juce::Component* JYPreferencePanel::GetCurrentPage() const
{
    // The panel's direct children are the page buttons and at most one page, so the first child
    // that is not a page button is the page.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::DrawableButton*> (child) == nullptr)
            return child;
    return nullptr;
}

void JYPreferencePanel::Show()
{
    setSize (panelWidth, panelHeight);

    auto* frame = GetDialog();
    if (frame == nullptr)
    {
        frame = new SafeDialog (&core, true, false, false);
        frame->SetListener (this);
        frame->fitToParent = true;
        dialog = frame;
    }

    frame->ShowCentred (&editorSide.GetEditorComponent(), this, TRANS ("Settings"), dialogId);

    // This must reach the page left from the last showing, because setCurrentPage does not rebuild
    // a page that is already selected.
    ForEachPrefPage (*this, [] (PrefPage& page) { page.RefreshFromPrefs(); });

    auto chosen = JYPrefs::GetInstance()->values.lastPrefPage;
    // The stored name may come from a different setup. If the standalone application saved
    // "Audio/MIDI" and a plug-in opens the window, General is chosen instead.
    if (chosen.isEmpty() || (chosen == Pages::audio && ! RunsStandalone()) || (chosen == Pages::cables && ! HasCables()))
        chosen = Pages::general;

    setCurrentPage (chosen);

    // A remembered name of no page shows no page, and no button stays pressed for it.
    if (! HasPage (chosen))
        for (auto* button : GetPageButtons())
            button->setToggleState (false, juce::dontSendNotification);
}

bool JYPreferencePanel::OnDialogClosed (juce::String)
{
    if (auto* frame = GetDialog())
    {
        // The pages are finished and the page name is taken only while the frame still holds this
        // panel.
        if (frame->GetContent() == this)
        {
            ForEachPrefPage (*this, [] (PrefPage& page) { page.OnClose(); });

            // The page always lies behind the buttons: the first child is the page, or without one the first button.
            if (getNumChildComponents() > 0)
                lastPage = getChildComponent (0)->getName();

            JYPrefs::GetInstance()->values.lastPrefPage = lastPage;
        }

        JYPrefs::GetInstance()->BroadcastPrefsChanged();
    }

    // Saving comes last so that the file includes what the pages wrote in OnClose and the new
    // lastPrefPage.
    JYPrefs::GetInstance()->Save();
    return true;
}

bool JYPreferencePanel::OnDialogResult (juce::String, int, juce::var)
{
    return true;
}
