/*
 * Connects a table, a learn button and a type selector to the core's mapping manager, which is
 * tested for null before it is called. The manager is the table's model and also holds the learn
 * state, so the button text is read back from it rather than stored here. The constructor
 * registers the table and a change listener with the manager, and the destructor withdraws both.
 * Between those, showing and hiding the page starts and stops the manager's timer.
 */
#include "mapping/ControllerMapTab.h"

#include "core/JYCore.h"
#include "core/JYPrefs.h"
#include "core/SharedStringConstants.h"
#include "controls/PanelEditorSide.h"
#include "mapping/ControlMappingManager.h"

namespace
{
const juce::Colour background { 0xff24192fu };
constexpr int refreshIntervalMs = 20;
} // namespace

ControllerMapTab::ControllerMapTab (JYCore& instanceCore) : core (instanceCore)
{
    auto* mapping = core.GetMappingManager();

    learnButton.setButtonText ("MIDI Learn");
    learnButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080u));
    learnButton.setBounds (5, 5, 104, 24);
    learnButton.addListener (this);
    // Clicking the button must not take keyboard focus away from the component that has it.
    learnButton.setWantsKeyboardFocus (false);
    learnButton.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (learnButton);

    const int widths[] = { 130, 44, 45, 49, 35, 35, 44 };
    // Column ids run from 1 to 7 because JUCE does not accept 0 as a column id. Each column can
    // shrink to 30 pixels and has no upper limit (-1).
    for (int i = 0; i < 7; ++i)
        table.getHeader().addColumn (SharedStringConstants::ControllerMapColumns[(size_t) i], i + 1, widths[i], 30, -1,
                                     juce::TableHeaderComponent::defaultFlags);
    table.setBounds (5, 35, 432, 600);
    table.getViewport()->setScrollBarsShown (true, true, true, true);
    table.setColour (juce::ListBox::backgroundColourId, background);
    table.setRowHeight (36);
    table.setModel (mapping);
    if (mapping != nullptr)
        mapping->SetTable (&table);
    addAndMakeVisible (table);

    mappingTypeLabel.setFont (juce::Font (15.0f).withTypefaceStyle ("Regular"));
    mappingTypeLabel.setJustificationType (juce::Justification::centredRight);
    mappingTypeLabel.setEditable (false, false, false);
    mappingTypeLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd0d0d0u));
    mappingTypeLabel.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    mappingTypeLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    mappingTypeLabel.setBounds (147, 5, 144, 24);
    addAndMakeVisible (mappingTypeLabel);

    newPresetType.setEditableText (false);
    newPresetType.setTextWhenNoChoicesAvailable ("(no choices)");
    newPresetType.addItem ("Global", 1);
    newPresetType.addItem ("Preset", 2);
    newPresetType.addListener (this);
    newPresetType.setBounds (296, 7, 89, 22);
    // The notification arrives later through comboBoxChanged, which writes the same choice back to
    // the preference.
    newPresetType.setSelectedId (JYPrefs::GetInstance()->values.bNewMappingsAreGlobal ? 1 : 2,
                                 juce::sendNotificationAsync);
    addAndMakeVisible (newPresetType);

    if (mapping != nullptr)
        mapping->addChangeListener (this);

    // This calls resized(), so the table leaves the constructor at 594 x 352 instead of the 432 x
    // 600 set above; its position (5, 35) stays.
    setSize (600, 400);
    UpdateLearnButton();
}

ControllerMapTab::~ControllerMapTab()
{
    if (auto* mapping = core.GetMappingManager())
    {
        // The manager holds a single table pointer, so it is cleared only if it still points here;
        // a table registered since then keeps its place.
        if (mapping->GetTable() == &table)
            mapping->SetTable (nullptr);
        mapping->removeChangeListener (this);
    }
    // The table member outlives this body, so it is detached from its model before its own
    // destruction begins.
    table.setModel (nullptr);
}

void ControllerMapTab::UpdateLearnButton()
{
    auto* mapping = core.GetMappingManager();
    learnButton.setButtonText (mapping != nullptr && mapping->IsLearning() ? "Stop Learning" : "MIDI Learn");
}

void ControllerMapTab::OnTabShown()
{
    if (auto* mapping = core.GetMappingManager())
        mapping->startTimer (refreshIntervalMs);
}

void ControllerMapTab::OnTabHidden()
{
    if (auto* mapping = core.GetMappingManager())
    {
        mapping->stopTimer();
        mapping->SetLearnMode (false);
    }
}

void ControllerMapTab::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void ControllerMapTab::resized()
{
    table.setSize (juce::jmax (0, getWidth() - 6), juce::jmax (0, getHeight() - 48));
}

void ControllerMapTab::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == core.GetMappingManager())
        UpdateLearnButton();
}

void ControllerMapTab::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &newPresetType)
        JYPrefs::GetInstance()->values.bNewMappingsAreGlobal = newPresetType.getSelectedId() == 1;
}

void ControllerMapTab::buttonClicked (juce::Button* button)
{
    auto* mapping = core.GetMappingManager();
    if (button != &learnButton || mapping == nullptr)
        return;

    // A new transaction is opened only when learning is about to start, so that undo steps
    // recorded from then on are not merged with earlier edits. Without an editor, learn mode still
    // toggles.
    if (! mapping->IsLearning())
        if (auto* gui = core.GetEditorSide())
            gui->GetUndoManager().beginNewTransaction ("MIDI Learn");

    mapping->SetLearnMode (! mapping->IsLearning());
    UpdateLearnButton();
}
