/*
 * Collects the program names a host would show for a loaded plug-in. For VST3 it visits the
 * instance's extensions to reach the raw IComponent, queries it for IUnitInfo, and reads each name
 * of each program list, converting the UTF-16 buffers to strings. A missing component or interface
 * gives an empty array, and lists or names that fail to read are skipped. For LV2 it reads the
 * instance's own program names by index.
 */
#include "ProgramNames.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace selvane::host
{
namespace
{
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& instance)
    {
        ComponentFinder finder;
        instance.getExtensions (finder);

        void* units = nullptr;
        // A successful queryInterface hands back a counted reference, which the release below
        // gives up once the names are read.
        if (finder.component == nullptr ||
            finder.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, &units) != Steinberg::kResultOk ||
            units == nullptr)
            return {};

        auto* unitInfo = static_cast<Steinberg::Vst::IUnitInfo*> (units);
        juce::StringArray names;

        for (Steinberg::int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
        {
            Steinberg::Vst::ProgramListInfo info{};
            if (unitInfo->getProgramListInfo (list, info) != Steinberg::kResultOk)
                continue;

            for (Steinberg::int32 program = 0; program < info.programCount; ++program)
            {
                // Zero-filled so the UTF-16 conversion finds a terminator even if the name fills
                // fewer than its 128 units.
                Steinberg::Vst::String128 name{};
                if (unitInfo->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                    names.add (juce::String (
                        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
            }
        }

        unitInfo->release();
        return names;
    }

    juce::StringArray lv2ProgramNames (juce::AudioPluginInstance& instance)
    {
        juce::StringArray names;

        // Zero programs gives an empty array.
        for (int program = 0; program < instance.getNumPrograms(); ++program)
            names.add (instance.getProgramName (program));

        return names;
    }
} // namespace

juce::StringArray hostedProgramNames (juce::AudioPluginInstance& instance, PluginKind kind)
{
    return kind == PluginKind::vst3 ? vst3ProgramNames (instance) : lv2ProgramNames (instance);
}
} // namespace selvane::host
