/*
 * Runs the settings page for software updates: it starts a check, shows the outcome or a
 * download's progress, and writes the player's choices straight into the shared preferences.
 * RefreshStatus() works out the status text anew from the updater and the internet client, and it
 * also decides whether the timer goes on. Clicks arrive in buttonClicked(), which stores the
 * choice first and then tells the editor side, if there still is one. Code here reaches the editor
 * side and the updater through GetEditorSide() and GetUpdater() and has to cope with null from
 * either.
 */
#include "services/AccountPrefs.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "platform/ProductInfoSource.h"
#include "platform/TimeStampLogger.h"
#include "services/JYInternet.h"
#include "services/SettingsEditorSide.h"
#include "services/SoftwareUpdater.h"

namespace
{
constexpr int updateModeGroup = 1;

// Gives a reference, so an assignment through it changes the shared preferences directly. The
// JYPrefs instance must exist before this page is built.
JYPrefs::Values& Values()
{
    return JYPrefs::GetInstance()->values;
}
} // namespace

AccountPrefs::AccountPrefs (SettingsEditorSide& e, JYCore& c, SoftwareUpdater* u)
    : editorSide (e), editorComponent (&e.GetEditorComponent()), core (c), updater (u)
{
    setSize (450, 370);

    auto* group = controls.Keep (new juce::GroupComponent ("new group", TRANS ("Software Update")));
    group->setBounds (16, 80, 384, 192);
    addAndMakeVisible (group);

    checkButton = controls.Keep (new juce::TextButton (TRANS ("Check For Update")));
    checkButton->setName ("check for update");
    checkButton->setBounds (43, 104, 150, 24);
    checkButton->addListener (this);
    addAndMakeVisible (checkButton);

    auto* statusCaption = controls.Keep (new juce::Label ("Status Label", TRANS ("Status:")));
    statusCaption->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 15.0f));
    statusCaption->setJustificationType (juce::Justification::centredRight);
    statusCaption->setBounds (32, 132, 62, 24);
    addAndMakeVisible (statusCaption);

    status = controls.Keep (new juce::Label ("update status", TRANS ("Update Not Found")));
    status->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 15.0f));
    status->setJustificationType (juce::Justification::centredLeft);
    // As wide as the group, so that a check that could not run can say why.
    status->setBounds (88, 132, 296, 24);
    addAndMakeVisible (status);

    autoInstall = &AddToggle ("Auto Install Updates", "Automatically Install Updates", { 40, 160, 256, 24 });
    askFirst = &AddToggle ("Ask Before Updating", "Ask Before Installing Updates", { 40, 184, 256, 24 });
    never = &AddToggle ("Do Not Install Updates", "Never Install Updates", { 40, 208, 256, 24 });
    // The shared radio group makes the three update modes exclude each other. The two toggles
    // added next stay outside it and switch independently.
    for (auto* button : { autoInstall, askFirst, never })
        button->setRadioGroupId (updateModeGroup);
    onToolbar = &AddToggle ("Show Updates On Toolbar", "-", { 40, 234, 328, 24 });
    notifications = &AddToggle ("Show Notifications", "Show Notifications From Tamsel Audio", { 16, 280, 432, 24 });
    onToolbar->setToggleState (true, juce::dontSendNotification);
    notifications->setToggleState (true, juce::dontSendNotification);

    // Needs checkButton and status, so it runs after both are made. It replaces the initial status
    // text, and if a download is already under way it starts the timer.
    RefreshStatus();

    // The stored values are shown without notifications, so that buttonClicked() does not take
    // them for choices of the player. An UpdateMode of 0 selects automatic installation, 1 asking
    // first, and other values never.
    const auto& v = Values();
    notifications->setToggleState (v.bLocalWantsNotifications, juce::dontSendNotification);
    onToolbar->setToggleState (v.bShouldShowUpdatesOnToolbar, juce::dontSendNotification);
    (v.UpdateMode == 1 ? askFirst : v.UpdateMode == 0 ? autoInstall : never)
        ->setToggleState (true, juce::dontSendNotification);
}

AccountPrefs::~AccountPrefs()
{
    stopTimer();
}

juce::ToggleButton& AccountPrefs::AddToggle (const juce::String& name, const juce::String& text,
                                             juce::Rectangle<int> bounds)
{
    return controls.AddButton<juce::ToggleButton> (*this, *this, name, text, bounds);
}

juce::Component* AccountPrefs::FindControl (const juce::String& name) const
{
    return controls.Find (name);
}

SettingsEditorSide* AccountPrefs::GetEditorSide() const
{
    // The editorSide reference cannot show whether its object still exists, so editorComponent is
    // tested in its place.
    return editorComponent != nullptr ? &editorSide : nullptr;
}

SoftwareUpdater* AccountPrefs::GetUpdater() const
{
    // The updater lives as long as its user interface, which may go before this page.
    auto* owner = GetEditorSide();
    // The stored pointer is only compared, not followed. If the editor side now has another
    // updater or none, the comparison fails and the result is null.
    return owner != nullptr && updater != nullptr && owner->GetSoftwareUpdater() == updater ? updater : nullptr;
}

void AccountPrefs::RefreshFromPrefs()
{
    RefreshStatus();
}

void AccountPrefs::OnClose()
{
    // This ends the polling only. RefreshStatus() starts the timer again when it next finds an
    // active download.
    if (isTimerRunning())
        stopTimer();
}

void AccountPrefs::timerCallback()
{
    RefreshStatus();
}

void AccountPrefs::RefreshStatus()
{
    auto* u = GetUpdater();
    if (u == nullptr)
        return;

    auto* client = JYInternet::GetInstance();
    juce::String text;

    if (client->IsDownloadActive (u->GetProductKey()))
    {
        text = "Downloading...(" + juce::String (client->GetDownloadProgress (u->GetProductKey())) + "%)";
        // A timer that already runs, from an earlier refresh or from a check, is left alone, so
        // its interval does not start over at each tick.
        if (! isTimerRunning())
        {
            checkButton->setEnabled (false);
            startTimer (downloadRefreshMs);
        }
    }
    else
    {
        // The order sets the priority: a found update comes before a ready installer, and both
        // come before the outcome of a check. If none applies and no check was requested, the text
        // stays empty.
        if (u->CheckVersion())
            text = TRANS ("Update Found!");
        else if (u->IsInstallerReady())
            text = TRANS ("Update Ready To Install.");
        else if (checkRequested && checkFailure.isNotEmpty())
            text = TRANS ("Could not check for updates:") + " " + checkFailure;
        else if (checkRequested)
            text = TRANS ("No Update Found.");

        // This also ends the wait after a check: buttonClicked() starts the timer, and the first
        // callback that finds no download stops it.
        if (isTimerRunning())
            stopTimer();
        checkButton->setEnabled (true);
    }

    status->setText (text, juce::dontSendNotification);
    // The label is enabled by comparing texts, so this string must stay identical to the one
    // assigned above.
    status->setEnabled (text == TRANS ("Update Ready To Install."));
}

void AccountPrefs::ShowToolbarItem (bool show)
{
    if (auto* owner = GetEditorSide())
        owner->ShowUpdateItem (show);
}

void AccountPrefs::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void AccountPrefs::buttonClicked (juce::Button* button)
{
    auto& v = Values();
    auto* owner = GetEditorSide();
    // JUCE also reports the radio button that a click switches off, with its state now false.
    // Testing this value keeps that button from storing its own mode over the new one.
    const bool on = button->getToggleState();

    if (button == checkButton)
    {
        // The maker's service answers only with an access token, and the answer is kept in the product's cache
        // folder: without either there is nothing to check, which the player is told instead of "No Update Found.".
        auto& internet = *JYInternet::GetInstance();
        // The short reason in checkFailure goes into the status line, the longer detail into the
        // log and the message box. Clearing checkFailure on each click keeps an old reason from
        // masking a new result.
        juce::String detail;
        checkFailure.clear();
        if (! internet.HasAccessToken())
        {
            checkFailure = TRANS ("not signed in");
            detail = "there is no access token (the environment variable OXNEL_ACCESS_TOKEN is not set)";
        }
        else if (internet.GetProductInfo().GetCacheFolder() == juce::File())
        {
            checkFailure = TRANS ("no cache folder");
            detail = "the product's cache folder is not known";
        }

        // Set for a failed check too, because RefreshStatus() shows the reason only once a check
        // has been requested.
        checkRequested = true;
        if (checkFailure.isNotEmpty())
        {
            TimeStampLogger::Write ("Could not check for updates: " + detail);
            RefreshStatus();
            if (owner != nullptr)
                owner->ShowMsgDialog ("updateCheckFailed", TRANS ("Update Check Failed"),
                                      "Could not check for updates: " + detail + ".", 2, false, {});
            return;
        }

        internet.GetProductInfo().Refresh();
        // The timer must be started after this call, since RefreshStatus() stops a running timer
        // when no download is active. The callback then looks again after checkRefreshMs.
        RefreshStatus();
        startTimer (checkRefreshMs);
    }
    else if ((button == autoInstall || button == askFirst) && on)
    {
        // The mode is stored even when the editor side is gone; only the toolbar and the immediate
        // handling are then left out.
        v.UpdateMode = button == autoInstall ? 0 : 1;
        if (owner != nullptr)
        {
            ShowToolbarItem (v.bShouldShowUpdatesOnToolbar && owner->HasUpdateAvailable());
            owner->HandleUpdateMode();
        }
    }
    else if (button == never && on)
    {
        v.UpdateMode = 2;
        if (owner != nullptr)
            owner->HandleUpdateMode();
    }
    else if (button == onToolbar)
    {
        v.bShouldShowUpdatesOnToolbar = on;
        // Three things must hold for the item to show. With the toggle on and an update available
        // but UpdateMode at 0, the preference is stored as true and the item is hidden.
        if (owner != nullptr)
            ShowToolbarItem (on && owner->HasUpdateAvailable() && v.UpdateMode == 1);
    }
    else if (button == notifications)
    {
        // Both values are set before the internet client is called, so code that runs during the
        // call already sees them.
        v.bLocalWantsNotifications = on;
        v.bAwaitingMessageFromServer = true;
        JYInternet::GetInstance()->UpdateShowNotifications (on);
    }
}
