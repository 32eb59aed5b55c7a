/*
 * Builds one plug-in instance and takes it down again. The constructor joins the process-wide
 * stores, then makes the instance's parts in a fixed order, each held by an owning pointer and
 * reached through one or more plain slots. The destructor removes the GUI first, then the other
 * managers, and leaves the stores only when those parts are gone. The host with its log and the
 * OpenGL manager can also be set up later, and the OpenGL manager can be dropped on its own.
 */
#include "instance/JYInstance.h"

#include "controls/ModifiedTooltipWindow.h"
#include "core/JYPrefs.h"
#include "core/JYResources.h"
#include "core/ResourceManager.h"
#include "editor/GuiManager.h"
#include "graphics/KolvaneGLManager.h"
#include "graphics/SharedImageCache.h"
#include "instance/JypluginAudioProcessor.h"
#include "instance/host/JYHost.h"
#include "mapping/ControlMappingManager.h"
#include "mapping/MPEManager.h"
#include "platform/TimeStampLogger.h"
#include "services/JYInternet.h"
#include "sound/JYSoundManager.h"

namespace
{
juce::String WrapperName (ProcessorSide* processor)
{
    if (processor == nullptr)
        return {};
    return juce::String (juce::AudioProcessor::getWrapperTypeDescription (processor->GetAudioProcessor().wrapperType));
}
} // namespace

JYInstance::JYInstance (JypluginAudioProcessor& owner)
{
    instanceNumber = JYPrefs::GetUserCount();

    ResourceManager::AddUser();
    SharedImageCache::AddUser();

    // A result of 1 marks the first user in the process, so the server preferences are applied
    // once and not again for each further instance. The preferences object must already exist
    // here.
    if (JYInternet::AddUser() == 1)
    {
        auto& internet = *JYInternet::GetInstance();
        internet.ApplyServerPreferences (*JYPrefs::GetInstance());
        TimeStampLogger::Write ("Tamsel Audio Server -> " + internet.GetBaseAddress());
    }

    // The first live instance's tooltip window turns resting the mouse on a control into its value bubble.
    if (JYPrefs::GetUserCount() <= 1)
    {
        ownedTooltipWindow = std::make_unique<ModifiedTooltipWindow>();
        tooltipWindow = ownedTooltipWindow.get();
    }

    // Filled before the parts are made, since they receive this instance and may look for the
    // processor through it.
    processor = &owner;

    // The result is not needed: without OpenGL the slot simply stays null.
    SetUpOpenGL();
    ownedSoundManager = std::make_unique<JYSoundManager> (this);
    soundManager = ownedSoundManager.get();

    ownedGuiManager = std::make_unique<GuiManager> (*this);
    guiManager = ownedGuiManager.get();
    editorSide = guiManager;
    dialogHub = guiManager;
    // Called only after all three slots are filled, so code run while the GUI is built can find
    // its manager. The mapping and MPE managers do not exist yet at this point.
    guiManager->BuildGui();

    ownedMappingManager = std::make_unique<ControlMappingManager> (*this);
    mappingManager = ownedMappingManager.get();
    midiLearn = mappingManager;
    ownedMpeManager = std::make_unique<MPEManager> (*this);
    mpeManager = ownedMpeManager.get();
    mpeHooks = mpeManager;

    TimeStampLogger::Write ("Instance ID = (" + juce::String (instanceNumber) + ") STARTING UP " + OXNEL_PRODUCT_NAME
                            + ": wrapper type = " + WrapperName (processor));
}

JYInstance::~JYInstance()
{
    // Comes first because the wrapper name is read from the processor, whose slot is emptied
    // further down.
    if (processor != nullptr)
        TimeStampLogger::Write ("Instance ID = (" + juce::String (instanceNumber) + ") SHUTTING DOWN "
                                + OXNEL_PRODUCT_NAME + ": wrapper type = " + WrapperName (processor));

    // The manager is reachable through its slots while it shuts down and is deleted; every other part's slot is
    // emptied before the part is deleted.
    if (ownedGuiManager != nullptr)
        ownedGuiManager->OnShutDown();
    // reset() empties the owning pointer before it deletes, so during the manager's destructor
    // only the plain slots still lead to it.
    ownedGuiManager.reset();
    guiManager = nullptr;
    editorSide = nullptr;
    dialogHub = nullptr;

    // From here the parts go in the reverse of the order in which they were made: MPE, mapping,
    // sound, OpenGL.
    mpeManager = nullptr;
    mpeHooks = nullptr;
    ownedMpeManager.reset();
    mappingManager = nullptr;
    midiLearn = nullptr;
    ownedMappingManager.reset();
    soundManager = nullptr;
    ownedSoundManager.reset();
    glManager = nullptr;
    ownedGLManager.reset();
    processor = nullptr;

    // Left after the managers are deleted, because the last user to go takes every cached drawable
    // with it.
    JYInternet::RemoveUser();
    SharedImageCache::RemoveUser();
    ResourceManager::RemoveUser();

    moduleTimer.reset();
    tooltipWindow = nullptr;
    ownedTooltipWindow.reset();
    moduleLog = nullptr;
    ownedModuleLog.reset();
    host = nullptr;
    ownedHost.reset();
}

bool JYInstance::CreateHost (int level)
{
    // The level matters only while there is no host: a negative one then fails, but with a host
    // present the call goes on and renews the log.
    if (ownedHost == nullptr && level >= 0)
    {
        ownedHost = std::make_unique<JYHost> (*this);
        host = ownedHost.get();
    }

    if (ownedHost == nullptr)
    {
        TimeStampLogger::Write ("Unable to create host with apiLevel =>" + juce::String (level));
        return false;
    }

    // Set on every call, and before the log is made, because the log is constructed from this
    // host.
    host->hostWordA = 0;
    host->hostWordB = 1;
    host->pluginPath = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    // As with every replaced part, the slot names the old log until the new one exists.
    auto newLog = std::make_unique<JYResources> (*host);
    moduleLog = newLog.get();
    // The old log is deleted here, when the slot already names the new one.
    ownedModuleLog = std::move (newLog);
    return true;
}

bool JYInstance::SetUpOpenGL()
{
    auto* prefs = JYPrefs::GetInstance();

    // The tests run from left to right: the preference is read again only when there is no manager
    // and the switch is on. With a manager in place the call changes nothing and returns true.
    if (ownedGLManager == nullptr && prefs->switches.openGL && prefs->ReloadUseOpenGL (true))
    {
        ownedGLManager = std::make_unique<KolvaneGLManager>();
        glManager = ownedGLManager.get();
    }

    return ownedGLManager != nullptr;
}

void JYInstance::DeleteGLManager()
{
    // Emptied first, so nothing finds the manager through the slot while it is being deleted.
    // SetUpOpenGL can make a new one afterwards.
    glManager = nullptr;
    ownedGLManager.reset();
}

void JYInstance::SetStandaloneTempo (double newTempo)
{
    // Stored in every case; only the toolbar refresh depends on running standalone with a GUI
    // present.
    freeRunningTempo = newTempo;

    if (processor != nullptr && processor->IsStandalone() && guiManager != nullptr)
        guiManager->RefreshToolbar();
}
