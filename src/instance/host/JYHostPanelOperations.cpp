// Host operations of the module's panel (its size and skin) and of the per-module properties. They reach the
// panel through the instance's GuiManager and do nothing while the instance has none. Message thread; the size and
// the skin called on another thread are deferred to it (see JYHostThreading).

#include "instance/host/JYHost.h"

#include "controls/JYContainer.h"
#include "core/JYCore.h"
#include "instance/host/JYHostThreading.h"
#include "core/SafeValueTreeReader.h"
#include "editor/GuiManager.h"

namespace
{
JYContainer* PanelOf (JYCore* core)
{
    auto* gui = core != nullptr ? core->GetGuiManager() : nullptr;
    return gui != nullptr ? gui->GetModulePanel() : nullptr;
}

juce::String TextFromModule (const char* text)
{
    return text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
}

/** A value made by the module's own copy of JUCE, copied by content into one made by this copy: the module's
    value writes itself into a stream of ours, which is read back here. */
juce::var CopyByContent (const juce::var& moduleValue)
{
    juce::MemoryOutputStream bytes;
    moduleValue.writeToStream (bytes);
    return SafeValueTreeReader::ReadVar (bytes.getData(), bytes.getDataSize());
}
} // namespace

void JYHost::SetInitialSize (int32_t width, int32_t height)
{
    if (JYHostThreading::DeferredOffMessageThread (*this, 4, "SetInitialSize", 0,
                                                   [] (JYHost& h, const TSHostCall& c, const char*)
                                                   { h.SetInitialSize (c.ints[0], c.ints[1]); },
                                                   { width, height }))
        return;

    if (auto* panel = PanelOf (core))
        panel->SetInitialSize (width, height);
}

void JYHost::SetPanelSkin (const char* name)
{
    if (JYHostThreading::DeferredOffMessageThread (*this, 5, "SetPanelSkin", 0,
                                                   [] (JYHost& h, const TSHostCall&, const char* text)
                                                   { h.SetPanelSkin (text); },
                                                   {}, {}, name, true))
        return;

    if (auto* panel = PanelOf (core))
    {
        const auto id = panel->ResolveResourceName (TextFromModule (name), panel->GetTypeName());
        if (! id.IsZero())
            panel->UpdateSkinThreadSafe (id);
    }
}

bool JYHost::HasPluginProperty (const char* name)
{
    auto* panel = PanelOf (core);
    return panel != nullptr && panel->HasPluginProperty (TextFromModule (name));
}

bool JYHost::RemovePluginProperty (const char* name)
{
    auto* panel = PanelOf (core);
    return panel != nullptr && panel->RemovePluginProperty (TextFromModule (name));
}

juce::var JYHost::GetPluginProperty (const char* name)
{
    auto* panel = PanelOf (core);
    return panel != nullptr ? panel->GetPluginProperty (TextFromModule (name)) : juce::var();
}

int32_t JYHost::GetPluginPropertySize (const char* name)
{
    auto* panel = PanelOf (core);
    return panel != nullptr ? panel->GetPluginPropertySize (TextFromModule (name)) : 0;
}

bool JYHost::GetPluginPropertyBlob (const char* name, uint8_t* destination)
{
    auto* panel = PanelOf (core);
    return panel != nullptr && panel->GetPluginPropertyBlob (TextFromModule (name), destination);
}

void JYHost::SetPluginPropertyBlob (const char* name, const void* data, int32_t size)
{
    if (auto* panel = PanelOf (core))
        panel->SetPluginPropertyBlob (TextFromModule (name), data, size);
}

void JYHost::SetPluginProperty (const char* name, const juce::var& value)
{
    if (auto* panel = PanelOf (core))
        panel->SetPluginProperty (TextFromModule (name), CopyByContent (value));
}
