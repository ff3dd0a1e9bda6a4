/*
 * Finds the one plug-in inside a built bundle and creates instances of it through a format manager
 * that holds a single VST3 or LV2 format, chosen at construction. locate must succeed before
 * createInstance, since it fills the description that createInstance hands to the manager. Under
 * LV2 it first fails if a bundle with the same URI in the default scan folders would be loaded
 * instead of the build. When a presets bundle was added, it links both bundles into a temporary
 * folder so lilv scans them together, and the destructor removes that folder.
 */
#include "PluginHarness.h"

namespace selvane::host
{
namespace
{
    /** Bundles with our URI in the folders a framework LV2 host always scans. lilv keeps the
        first bundle it meets for a URI, so an installed copy would be tested instead of the build.
        An installed presets bundle (no binary) only matters when the presets are checked: lilv
        would merge its presets with the build's. */
    juce::StringArray findShadowingLv2Bundles (const juce::FileSearchPath& defaults,
                                               const juce::Array<juce::File>& ours, bool presetsMatter)
    {
        juce::StringArray found;

        for (int i = 0; i < defaults.getNumPaths(); ++i)
        {
            // Not recursive: only folders named *.lv2 directly inside each default location are
            // looked at.
            for (const auto& entry :
                 juce::RangedDirectoryIterator (defaults[i], false, "*.lv2", juce::File::findDirectories))
            {
                const auto dir = entry.getFile();
                const auto manifest = dir.getChildFile ("manifest.ttl");

                // A folder without manifest.ttl gets empty text, which cannot hold the URI, so it
                // is never reported.
                const auto text = manifest.existsAsFile() ? manifest.loadFileAsString() : juce::String();
                // A plain text search, not a parse of the manifest. The build's own bundle and
                // presets bundle are excluded by exact path, so a build placed in a default folder
                // does not count as its own shadow.
                if (!ours.contains (dir) && text.contains (PluginHarness::lv2Uri) &&
                    (presetsMatter || text.contains ("lv2:binary")))
                    found.add (dir.getFullPathName());
            }
        }

        return found;
    }
} // namespace

PluginHarness::PluginHarness (PluginKind kindIn, const juce::File& bundleIn) : kind (kindIn), bundle (bundleIn)
{
    if (kind == PluginKind::vst3)
        formats.addFormat (new juce::VST3PluginFormat());
    else
        formats.addFormat (new juce::LV2PluginFormat());

    // formats holds exactly one format, so index 0 is the one just added; the pointer is not
    // owning and lives as long as formats.
    format = formats.getFormat (0);
}

PluginHarness::~PluginHarness()
{
    // lv2Folder is only set when locateLv2 linked a presets bundle; a default File means there is
    // nothing to remove.
    if (lv2Folder != juce::File())
        lv2Folder.deleteRecursively (false); // removes the links, not what they point to
}

void PluginHarness::addLv2PresetBundle (const juce::File& presetBundle) { lv2PresetBundle = presetBundle; }

bool PluginHarness::locate (juce::String& error)
{
    if (!bundle.isDirectory())
    {
        error = "no bundle at " + bundle.getFullPathName();
        return false;
    }

    return kind == PluginKind::vst3 ? locateVst3 (error) : locateLv2 (error);
}

bool PluginHarness::locateVst3 (juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    // A bundle with no plug-in class or with several is rejected below, so description always
    // comes from the only one found.
    format->findAllTypesForFile (found, bundle.getFullPathName());

    if (found.size() != 1)
    {
        error = "the VST3 bundle holds " + juce::String (found.size()) + " plug-ins, expected 1";
        return false;
    }

    description = *found[0];
    return true;
}

bool PluginHarness::locateLv2 (juce::String& error)
{
    // A default File means addLv2PresetBundle was not called, or was given an empty File.
    const bool withPresets = lv2PresetBundle != juce::File();
    const auto shadows =
        findShadowingLv2Bundles (format->getDefaultLocationsToSearch(), {bundle, lv2PresetBundle}, withPresets);

    if (!shadows.isEmpty())
    {
        error = "another bundle with URI " + juce::String (lv2Uri) +
                " would be loaded instead of the build's: " + shadows.joinIntoString (", ");
        return false;
    }

    // Without presets, lilv scans the bundle's parent folder, so other bundles beside the build
    // are scanned too.
    auto folder = bundle.getParentDirectory();
    if (withPresets)
    {
        if (!lv2PresetBundle.isDirectory())
        {
            error = "no presets bundle at " + lv2PresetBundle.getFullPathName();
            return false;
        }

        // createTempFile only yields an unused name. createDirectory runs once per link, and the
        // second call still succeeds because the folder already exists. Each link keeps its
        // bundle's folder name.
        lv2Folder = juce::File::createTempFile ("lv2");
        for (const auto& linked : {bundle, lv2PresetBundle})
        {
            if (!lv2Folder.createDirectory() ||
                !linked.createSymbolicLink (lv2Folder.getChildFile (linked.getFileName()), true))
            {
                error = "cannot link " + linked.getFullPathName() + " into " + lv2Folder.getFullPathName();
                return false;
            }
        }
        folder = lv2Folder;
    }

    // Returns the identifiers found, which under LV2 are plug-in URIs, as the check against lv2Uri
    // relies on.
    const auto uris = format->searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);

    if (!uris.contains (lv2Uri))
    {
        error = "lilv finds no plug-in " + juce::String (lv2Uri) + " in " + folder.getFullPathName() +
                " (found: " + uris.joinIntoString (", ") + ")";
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    // After the scan, the LV2 format looks the plug-in up by its URI rather than by a file path.
    format->findAllTypesForFile (found, lv2Uri);

    if (found.size() != 1)
    {
        error = "no description for " + juce::String (lv2Uri);
        return false;
    }

    description = *found[0];
    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHarness::createInstance (double sampleRate, int blockSize,
                                                                          juce::String& error)
{
    // Depends on description, which only a successful locate fills in.
    return formats.createPluginInstance (description, sampleRate, blockSize, error);
}

juce::Array<juce::AudioProcessorParameter*> PluginHarness::pluginParameters (juce::AudioPluginInstance& instance) const
{
    juce::Array<juce::AudioProcessorParameter*> result;
    // Under VST3 this stays null, so every parameter is kept; under LV2 only the instance's bypass
    // parameter is dropped.
    auto* hostBypass = kind == PluginKind::lv2 ? instance.getBypassParameter() : nullptr;

    for (auto* parameter : instance.getParameters())
        if (parameter != hostBypass)
            result.add (parameter);

    return result;
}
} // namespace selvane::host
