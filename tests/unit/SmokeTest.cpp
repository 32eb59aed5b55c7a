#include <gtest/gtest.h>
#include "core/JypluginAudioProcessor.h"
TEST (Smoke, ProcessorName) { JypluginAudioProcessor p; EXPECT_EQ (p.getName(), juce::String ("Oxnel")); }
