#pragma once
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/SafeDialogListener.h"

class GuiManager;
class ProductInfoSource;

/** Tells whether the maker has a newer version of this product than the one running, whether its installer lies
    ready on disk, how far the installer's download has come, and opens the product's download page.

    One per GuiManager, which makes it with its user interface. The product key is fixed at construction: the
    product's service id for macOS on macOS, else the one for Windows. Message thread only.
*/
class SoftwareUpdater : public SafeDialogListener, public juce::ActionBroadcaster
{
public:
    explicit SoftwareUpdater (GuiManager* owner);
    ~SoftwareUpdater() override;

    /** True when the server's version ("major.minor.patch") is newer than the running one. */
    bool CheckVersion();

    /** True when a newer version exists and its installer lies on disk; removes a stale installer (another build, or
        no newer version any more) and stores the record back. Only files inside the product's cache folder are
        ever deleted. */
    bool IsInstallerReady();

    /** Whether the installer of the product key is downloading. */
    bool IsDownloading();

    /** The installer download's progress in percent while it runs, else 0. */
    int GetDownloadProgress();

    /** Opens the product's download page in the browser: the page record's address, else the maker's web site's
        product download page. False when it did not open, with the reason in why when given. */
    static bool OpenDownloadPage (juce::String* why = nullptr);

    /** The page OpenDownloadPage opens. */
    static juce::String GetDownloadPageAddress();

    /** True when the server version is newer than the current one, by the rules of CheckVersion (both texts must
        have exactly three dotted parts; parts compare as numbers). */
    static bool IsNewerVersion (const juce::String& current, const juce::String& server);

    const juce::String& GetProductKey() const noexcept { return productKey; }

    bool OnDialogResult (juce::String, int, juce::var) override { return true; }

private:
    static ProductInfoSource& Source();

    GuiManager* guiManager;
    juce::String productKey;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SoftwareUpdater)
    JUCE_DECLARE_NON_COPYABLE (SoftwareUpdater)
};
