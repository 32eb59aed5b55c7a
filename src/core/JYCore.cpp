#include "core/JYCore.h"

#include "controls/ModifiedTooltipWindow.h"
#include "instance/host/JYHost.h"
#include "core/JYPrefs.h"
#include "core/JYResources.h"
#include "instance/JypluginAudioProcessor.h"
#include "core/ResourceManager.h"
#include "core/ModuleObject.h"
#include "platform/TimeStampLogger.h"
#include "editor/GuiManager.h"
#include "graphics/KolvaneGLManager.h"
#include "graphics/SharedImageCache.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "services/JYInternet.h"
#include "sound/JYSoundManager.h"

namespace
{
juce::String WrapperName (const JypluginAudioProcessor* processor)
{
    if (processor == nullptr)
        return {};
    return juce::String (juce::AudioProcessor::getWrapperTypeDescription (processor->wrapperType));
}
} // namespace

JYCore::JYCore (JypluginAudioProcessor& owner)
{
    instanceNumber = JYPrefs::GetUserCount();

    ResourceManager::AddUser();
    SharedImageCache::AddUser();

    if (JYInternet::AddUser() == 1)
    {
        auto& internet = *JYInternet::GetInstance();
        internet.ApplyServerPreferences (*JYPrefs::GetInstance());
        TimeStampLogger::Write ("Tamsel Audio Server -> " + internet.GetBaseAddress());
    }

    // The first live instance's tooltip window turns resting the mouse on a control into its value bubble.
    if (JYPrefs::GetUserCount() <= 1)
        tooltipWindow = std::make_unique<ModifiedTooltipWindow>();

    processor = &owner;

    SetUpOpenGL();
    soundManager = std::make_unique<JYSoundManager> (this);

    guiManager = std::make_unique<GuiManager> (*this);
    guiManagerRef = guiManager.get();
    guiManager->BuildGui();

    mappingManager = std::make_unique<ControlMappingManager> (*this);
    mpeManager = std::make_unique<MPEManager> (*this);

    TimeStampLogger::Write ("Instance ID = (" + juce::String (instanceNumber) + ") STARTING UP " + OXNEL_PRODUCT_NAME
                            + ": wrapper type = " + WrapperName (processor));
}

JYCore::~JYCore()
{
    if (processor != nullptr)
        TimeStampLogger::Write ("Instance ID = (" + juce::String (instanceNumber) + ") SHUTTING DOWN "
                                + OXNEL_PRODUCT_NAME + ": wrapper type = " + WrapperName (processor));

    if (guiManager != nullptr)
        guiManager->OnShutDown();
    guiManager.reset();
    guiManagerRef = nullptr;

    mpeManager.reset();
    mappingManager.reset();
    soundManager.reset();
    glManager.reset();
    processor = nullptr;

    JYInternet::RemoveUser();
    SharedImageCache::RemoveUser();
    ResourceManager::RemoveUser();

    moduleTimer.reset();
    tooltipWindow.reset();
    moduleLog.reset();
    host.reset();
}

bool JYCore::CreateHost (int level)
{
    if (host == nullptr && level >= 0)
        host = std::make_unique<JYHost> (*this);

    if (host == nullptr)
    {
        TimeStampLogger::Write ("Unable to create host with apiLevel =>" + juce::String (level));
        return false;
    }

    host->hostWordA = 0;
    host->hostWordB = 1;
    host->pluginPath = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    moduleLog = std::make_unique<JYResources> (*host);
    return true;
}

bool JYCore::SetUpOpenGL()
{
    auto* prefs = JYPrefs::GetInstance();

    if (glManager == nullptr && prefs->switches.openGL && prefs->ReloadUseOpenGL (true))
        glManager = std::make_unique<KolvaneGLManager>();

    return glManager != nullptr;
}

void JYCore::DeleteGLManager()
{
    glManager.reset();
}

void JYCore::SetStandaloneTempo (double newTempo)
{
    freeRunningTempo = newTempo;

    if (processor != nullptr && processor->IsStandalone() && guiManagerRef != nullptr)
        guiManagerRef->RefreshToolbar();
}

juce::String JYCore::GetInstanceIdText() const
{
    if (processor == nullptr)
        return {};
    return WrapperName (processor) + " ID:" + juce::String (instanceNumber);
}

bool JYCore::FirstOffThreadCall (int position) noexcept
{
    if (position < 0 || position >= (int) offThreadCallsNoted.size() * 32)
        return false;

    const auto bit = 1u << (position % 32);
    return (offThreadCallsNoted[(size_t) (position / 32)].fetch_or (bit) & bit) == 0;
}

void JYCore::ModuleTimer::timerCallback (int timerId)
{
    if (core.module != nullptr)
        core.module->OnTimer (timerId);
}
