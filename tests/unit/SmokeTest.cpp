/*
 * Builds a bare processor and checks the name it reports.
 */
#include <gtest/gtest.h>
#include "instance/JypluginAudioProcessor.h"
TEST (Smoke, ProcessorName) { JypluginAudioProcessor p; EXPECT_EQ (p.getName(), juce::String ("Oxnel")); }
