// The module panel shows the loading animation from its construction until a module's resource file is accepted.
#include <gtest/gtest.h>

#include "controls/EightiesAnimation.h"
#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "support/ProbeModule.h"

namespace
{
// Writes a resource file whose tree holds nothing but the interface version, so the version alone
// decides between the two outcomes below. The stream is closed on return, before the panel reads
// the file. The caller deletes the file.
juce::File WriteResourceFile (int apiVersion)
{
    juce::ValueTree root ("module");
    root.setProperty ("apiVersion", apiVersion, nullptr);
    const auto file = juce::File::createTempFile (".res");
    juce::FileOutputStream out (file);
    root.writeToStream (out);
    return file;
}
} // namespace

TEST (LoadingAnimationOnPanel, CoversThePanelUntilTheResourceFileIsAccepted)
{
    oxnel::test::ProbeProcessor run;
    JYContainer panel (*run.processor->GetCore());

    auto* animation = dynamic_cast<EightiesAnimation*> (panel.GetLoadingAnimation());
    ASSERT_NE (animation, nullptr);
    // Turns null when the component is deleted. After the accepted load this proves that the
    // animation is gone, not merely detached from the panel; the plain pointer must not be used
    // from then on.
    juce::Component::SafePointer<juce::Component> watch (animation);
    EXPECT_EQ (animation->getParentComponent(), &panel);
    EXPECT_TRUE (animation->isVisible());
    EXPECT_TRUE (animation->IsLoading());
    EXPECT_TRUE (animation->isTimerRunning (EightiesAnimation::timerId));

    panel.setSize (640, 480);
    EXPECT_EQ (animation->getBounds(), panel.getLocalBounds());

    // Version 6 is refused and 7 accepted. A refusal has to leave the very same animation in
    // place.
    const auto refused = WriteResourceFile (6);
    EXPECT_FALSE (panel.LoadModuleFromFile (refused.getFullPathName()));
    EXPECT_EQ (panel.GetLoadingAnimation(), animation);

    const auto accepted = WriteResourceFile (7);
    EXPECT_TRUE (panel.LoadModuleFromFile (accepted.getFullPathName()));
    EXPECT_EQ (panel.GetLoadingAnimation(), nullptr);
    EXPECT_EQ (watch.getComponent(), nullptr);

    refused.deleteFile();
    accepted.deleteFile();
}
