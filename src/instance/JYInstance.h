#pragma once
#include <memory>

#include "core/JYCore.h"

class JypluginAudioProcessor;

/** One plug-in instance, composed: the JYCore that every part reaches, together with the parts it is made of.

    The processor makes it while the instance starts and destroys it last. It owns the instance's user-interface
    manager, the controller-mapping and MPE managers, the sound and texture managers, the host object handed to the
    module, the module's log object and the tooltip window, and fills JYCore's slots as it makes each of them: the
    user-interface manager and what it builds first, then the mapping and MPE managers; at the end the manager shuts
    down before it and the managers go, and the module timer goes before the module log and the host.

    Message thread only. */
class JYInstance final : public JYCore
{
public:
    explicit JYInstance (JypluginAudioProcessor& owner);
    ~JYInstance() override;

    bool CreateHost (int apiLevel) override;
    void SetStandaloneTempo (double newTempo) override;
    bool SetUpOpenGL() override;
    void DeleteGLManager() override;

private:
    std::unique_ptr<KolvaneGLManager> ownedGLManager;
    std::unique_ptr<GuiManager> ownedGuiManager;
    std::unique_ptr<ControlMappingManager> ownedMappingManager;
    std::unique_ptr<MPEManager> ownedMpeManager;
    std::unique_ptr<JYSoundManager> ownedSoundManager;
    std::unique_ptr<JYHost> ownedHost;
    std::unique_ptr<JYResources> ownedModuleLog;
    std::unique_ptr<ModifiedTooltipWindow> ownedTooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JYInstance)
};
