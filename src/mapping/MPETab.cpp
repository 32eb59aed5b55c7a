/*
 * Lays out the MPE page and links its widgets to MPEManager, which holds the pitch-bend state.
 * Clicks and slider moves go to the manager, pitch-bend edits with undo, and Refresh carries the
 * manager's state back into the widgets. The highlight depends on whether the page is showing and
 * on a choice kept both here and in the preferences.
 */
#include "mapping/MPETab.h"

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "controls/PanelEditorSide.h"
#include "graphics/TypedNumber.h"
#include "mapping/MPEManager.h"

namespace
{
const juce::Colour background { 0xff24192fu };
} // namespace

MPETab::MPETab (JYCore& instanceCore) : core (instanceCore), table (instanceCore, "mpeTable")
{
    pitchBendToggle.setName ("Pitch Bend Range");
    pitchBendToggle.setButtonText ("Pitch Bend Range (+/-):");
    pitchBendToggle.setBounds (5, 5, 187, 24);
    pitchBendToggle.addListener (this);
    addAndMakeVisible (pitchBendToggle);

    bendRange.setSliderStyle (juce::Slider::IncDecButtons);
    bendRange.setRange (MPEManager::lowestPitchBendRange, MPEManager::highestPitchBendRange, 1.0);
    bendRange.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 25, 20);
    // Typed text that is not a number leaves the range as it is (the box then shows it again).
    bendRange.valueFromTextFunction = [this] (const juce::String& text)
    {
        return ReadTypedNumber (text).value_or (bendRange.getValue());
    };
    bendRange.setBounds (192, 6, 72, 24);
    bendRange.addListener (this);
    addAndMakeVisible (bendRange);

    showButton.setButtonText ("Show");
    showButton.setBounds (280, 6, 65, 24);
    showButton.addListener (this);
    addAndMakeVisible (showButton);

    table.setTopLeftPosition (5, 35);
    // The model takes the table at construction and the table then takes the model's pointer, so
    // the two are linked in this order.
    model = std::make_unique<MPETableModel> (core, table);
    table.setModel (model.get());
    addAndMakeVisible (table);

    showHighlightsChoice = JYPrefs::GetInstance()->values.bShowMPEHighlitedControls;
    setSize (600, 400);
    Refresh();
}

MPETab::~MPETab()
{
    // The model is declared after the table and so is destroyed first; detaching it keeps the
    // table from holding a dangling pointer.
    table.setModel (nullptr);
}

void MPETab::Refresh()
{
    table.updateContent();
    table.repaint();

    if (auto* mpe = core.GetMPEManager())
    {
        bendRange.setEnabled (mpe->GetUsesPitchBend());
        // A notification here would run the listeners and send the manager's own state back to it
        // as a new edit.
        pitchBendToggle.setToggleState (mpe->GetUsesPitchBend(), juce::dontSendNotification);
        bendRange.setValue (mpe->GetPitchBendRange(), juce::dontSendNotification);
    }

    UpdateShowHideText();
}

void MPETab::UpdateShowHideText()
{
    auto* mpe = core.GetMPEManager();
    showButton.setButtonText (mpe != nullptr && mpe->GetShowHighlights() ? "Hide" : "Show");
}

void MPETab::OnTabShown()
{
    if (auto* mpe = core.GetMPEManager(); mpe != nullptr && showHighlightsChoice)
        mpe->SetShowHighlights (true);
    UpdateShowHideText();
}

void MPETab::OnTabHidden()
{
    // showHighlightsChoice is not touched, so the highlight comes back with the page if the player
    // had it on.
    if (auto* mpe = core.GetMPEManager())
        mpe->SetShowHighlights (false);
    UpdateShowHideText();
}

void MPETab::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void MPETab::resized()
{
    // The margins leave room for the row of controls above: at 600 by 400 the table is 592 by 352.
    // A very small page gives 0, not a negative size.
    table.setSize (juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 48));
}

void MPETab::buttonClicked (juce::Button* button)
{
    auto* mpe = core.GetMPEManager();
    if (mpe == nullptr)
        return;

    if (button == &pitchBendToggle)
    {
        // A toggle button has already flipped when this call comes, so its state is the wanted
        // one. The slider is then enabled by what the manager holds.
        mpe->SetUsePitchBendRange (pitchBendToggle.getToggleState(), true, true);
        bendRange.setEnabled (mpe->GetUsesPitchBend());
    }
    else if (button == &showButton)
    {
        const bool show = ! mpe->GetShowHighlights();
        mpe->SetShowHighlights (show);
        showHighlightsChoice = show;
        JYPrefs::GetInstance()->values.bShowMPEHighlitedControls = show;
        UpdateShowHideText();
    }
}

void MPETab::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &bendRange)
        return;

    // The slider steps by 1, so the cast loses nothing.
    if (auto* mpe = core.GetMPEManager())
        mpe->SetPitchBendRange ((int) bendRange.getValue(), true, true);
}
