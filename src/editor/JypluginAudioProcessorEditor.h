#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

class GuiManager;
class JypluginAudioProcessor;

/** The plug-in's editor window. It shows the instance's existing GuiManager without owning it, so closing and
    reopening the editor keeps everything. */
class JypluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit JypluginAudioProcessorEditor (JypluginAudioProcessor& processor);
    ~JypluginAudioProcessorEditor() override;

    void resized() override;

private:
    JypluginAudioProcessor& processor;
    GuiManager* gui = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JypluginAudioProcessorEditor)
};
