#include "editor/JypluginAudioProcessorEditor.h"

#include "core/JYCore.h"
#include "core/JypluginAudioProcessor.h"
#include "editor/GuiManager.h"

JypluginAudioProcessorEditor::JypluginAudioProcessorEditor (JypluginAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    if (auto* core = processor.GetCore())
        gui = core->GetGuiManager();

    if (gui != nullptr)
    {
        addAndMakeVisible (gui);
        setSize (juce::jmax (1, gui->getWidth()), juce::jmax (1, gui->getHeight()));
    }
    else
    {
        setSize (700, 450);
    }
}

JypluginAudioProcessorEditor::~JypluginAudioProcessorEditor()
{
    if (gui != nullptr)
        removeChildComponent (gui);
}

void JypluginAudioProcessorEditor::resized()
{
    if (gui != nullptr)
        gui->setBounds (getLocalBounds());
}
