/*
 * Tests saving and restoring the processor's state: the default save is an XML container holding
 * the parameters plus theme and uiScale attributes. Restore also reads a JSON layout with an
 * 8-byte length prefix. Each test drives setStateInformation with hand-built blobs and checks
 * plain parameter values, theme and scale. Bad or malformed blobs must leave all of them
 * untouched.
 */
#include "SelvaneVerbProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace selvane
{
namespace
{
    class State : public testing::Test
    {
    protected:
        // Maps the normalised value back through the parameter's own range, so checks use the
        // units shown to the user.
        float plain (const char* id)
        {
            auto* parameter = processor.apvts.getParameter (id);
            return parameter->convertFrom0to1 (parameter->getValue());
        }

        // Goes through the host-notifying setter, the same path a host's change takes.
        void setPlain (const char* id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        std::vector<float> allNormalised()
        {
            std::vector<float> values;
            for (auto* parameter : processor.getParameters())
                values.push_back (parameter->getValue());
            return values;
        }

        juce::MemoryBlock save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        void restore (const juce::MemoryBlock& block)
        {
            processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        }

        // Builds the JSON layout: an 8-byte little-endian length followed by the text;
        // lengthAdjust makes the length disagree with the bytes, e.g. 70 bytes of text with an
        // adjust of 1 declare 71.
        static juce::MemoryBlock jsonBlob (const std::string& json, int64_t lengthAdjust = 0)
        {
            juce::MemoryBlock block;
            const uint64_t n = static_cast<uint64_t> (static_cast<int64_t> (json.size()) + lengthAdjust);
            for (int i = 0; i < 8; ++i)
            {
                const auto byte = static_cast<char> ((n >> (8 * i)) & 0xff);
                block.append (&byte, 1);
            }
            block.append (json.data(), json.size());
            return block;
        }

        /** The container around text as it stands, for XML the framework would not write. */
        static juce::MemoryBlock rawContainer (const juce::String& text)
        {
            // Writes the four-byte magic and the 32-bit length in host byte order, then the text
            // with its terminating zero, for XML that juce::parseXML would not write back.
            juce::MemoryBlock block;
            const uint32_t magic = 0x21324356, length = static_cast<uint32_t> (text.getNumBytesAsUTF8());
            block.append (&magic, 4);
            block.append (&length, 4);
            // The extra byte copies the terminator, giving the 8 + length + 1 layout checked in
            // the default save test.
            block.append (text.toRawUTF8(), length + 1);
            return block;
        }

        static juce::MemoryBlock xmlBlob (const juce::String& xmlText)
        {
            juce::MemoryBlock block;
            // The text must parse, since the parse result is dereferenced unchecked.
            juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
            return block;
        }

        SelvaneVerbProcessor processor;
    };

    TEST_F (State, DefaultSaveIsTheXmlContainer)
    {
        const auto block = save();
        // Eight header bytes plus the terminating zero are the least a container can hold.
        ASSERT_GE (block.getSize(), 9u);
        const auto* bytes = static_cast<const uint8_t*> (block.getData());
        EXPECT_EQ (bytes[0], 'V');
        EXPECT_EQ (bytes[1], 'C');
        EXPECT_EQ (bytes[2], '2');
        EXPECT_EQ (bytes[3], '!');
        uint32_t length = 0;
        std::memcpy (&length, bytes + 4, 4);
        // The length field counts the text only, not the header or the terminator.
        EXPECT_EQ (length, block.getSize() - 9);
        EXPECT_EQ (bytes[block.getSize() - 1], 0);

        const juce::String text (reinterpret_cast<const char*> (bytes + 8), length);
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SelvaneVerb"));
        EXPECT_FALSE (text.containsChar ('\n'));

        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("theme"), "kingfisher");
        EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiScale"), 1.0);
        // One child per parameter; the round trip test compares twelve parameters.
        EXPECT_EQ (xml->getNumChildElements(), 12);
        const auto* mix = xml->getChildByAttribute ("id", "mix");
        ASSERT_NE (mix, nullptr);
        EXPECT_EQ (mix->getTagName(), "PARAM");
        // The default mix of 0.35 is also what the bad blob test relies on staying unchanged.
        EXPECT_NEAR (mix->getDoubleAttribute ("value"), 0.35, 1.0e-6);
        EXPECT_NEAR (xml->getChildByAttribute ("id", "damping")->getDoubleAttribute ("value"), 6000.0, 1.0e-2);
    }

    TEST_F (State, SaveAndRestoreRoundTripsValuesThemeAndScale)
    {
        setPlain ("decay", 12.5f);
        setPlain ("damping", 2500.0f);
        setPlain ("bypass", 1.0f);
        processor.theme = gui::Theme::dusk;
        processor.uiScale = 1.37f;
        const auto saved = save();
        // Captured after the changes, so the copy must match the edited values, not the defaults.
        const auto expected = allNormalised();

        SelvaneVerbProcessor other;
        other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR (other.getParameters()[i]->getValue(), expected[static_cast<size_t> (i)], 1.0e-6f) << i;
        EXPECT_EQ (other.theme.load(), gui::Theme::dusk);
        EXPECT_FLOAT_EQ (other.uiScale.load(), 1.37f);
    }

    TEST_F (State, XmlThemeIsCaseSensitiveAndMissingScaleReadsOne)
    {
        processor.uiScale = 1.8f;
        processor.theme = gui::Theme::dusk;
        // In XML a theme differing only in case is not recognised and falls back to kingfisher,
        // and a missing uiScale sets 1 even though 1.8 was set before.
        restore (xmlBlob ("<SelvaneVerb theme=\"Dusk\"><PARAM id=\"mix\" value=\"0.5\"/></SelvaneVerb>"));
        EXPECT_EQ (processor.theme.load(), gui::Theme::kingfisher);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.0f);
        EXPECT_NEAR (plain ("mix"), 0.5f, 1.0e-6f);
    }

    TEST_F (State, XmlOutOfRangeValuesAreClampedAndNonFiniteOnesIgnored)
    {
        setPlain ("decay", 5.0f);
        restore (xmlBlob ("<SelvaneVerb uiScale=\"nan\"><PARAM id=\"mix\" value=\"7\"/>"
                          "<PARAM id=\"decay\" value=\"nan\"/><PARAM id=\"size\" value=\"inf\"/>"
                          "<PARAM id=\"width\" value=\"-inf\"/></SelvaneVerb>"));
        // A finite value beyond the range is clamped to the range's end; non-finite ones leave the
        // parameter as it was, so decay keeps 5.
        EXPECT_FLOAT_EQ (plain ("mix"), 1.0f);
        EXPECT_NEAR (plain ("decay"), 5.0f, 1.0e-4f);
        EXPECT_FLOAT_EQ (plain ("size"), 1.0f);
        EXPECT_FLOAT_EQ (plain ("width"), 1.0f);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.0f);

        // 1e999 overflows to infinity, so it counts as non-finite like nan.
        restore (xmlBlob ("<SelvaneVerb uiScale=\"1e999\"/>"));
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.0f);
    }

    TEST_F (State, JsonLayoutRestoresNamedValuesThemeAndScale)
    {
        setPlain ("size", 1.5f);
        processor.uiScale = 1.1f;
        // The theme and editor-state fields are JSON strings holding JSON text; an unknown id is
        // skipped, decay 45 clamps to 30, width given as i32 leaves it at 1, and size, absent,
        // keeps 1.5.
        restore (jsonBlob (R"({"params":{"mix":{"f32":0.6},"decay":{"f32":45},"bypass":{"bool":true},)"
                           R"("nonsense":{"f32":3},"width":{"i32":1}},)"
                           R"("fields":{"theme":"\"Dusk\"","editor-state":"{\"scale_factor\":1.5}"}})"));
        EXPECT_NEAR (plain ("mix"), 0.6f, 1.0e-6f);
        EXPECT_FLOAT_EQ (plain ("decay"), 30.0f);
        EXPECT_FLOAT_EQ (plain ("bypass"), 1.0f);
        EXPECT_NEAR (plain ("size"), 1.5f, 1.0e-6f);
        EXPECT_FLOAT_EQ (plain ("width"), 1.0f);
        // Unlike XML, JSON reads the capitalised Dusk as dusk.
        EXPECT_EQ (processor.theme.load(), gui::Theme::dusk);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.5f);
    }

    TEST_F (State, JsonLowerCaseDuskSelectsKingfisherAndMissingEditorStateKeepsScale)
    {
        processor.theme = gui::Theme::dusk;
        processor.uiScale = 1.25f;
        // Lowercase dusk is not recognised here, and without editor-state the scale of 1.25 stays.
        restore (jsonBlob (R"({"params":{"mix":{"f32":0.1}},"fields":{"theme":"\"dusk\""}})"));
        EXPECT_EQ (processor.theme.load(), gui::Theme::kingfisher);
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.25f);
        EXPECT_NEAR (plain ("mix"), 0.1f, 1.0e-6f);
    }

    struct BadBlob
    {
        const char* what;
        // Builds a bad blob, optionally from the valid save taken in the test.
        std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
    };

    TEST_F (State, BadBlobsChangeNothing)
    {
        setPlain ("decay", 9.0f);
        processor.theme = gui::Theme::dusk;
        processor.uiScale = 1.6f;
        // Saved after the changes, so blobs cut from it would carry decay 9 if they were read.
        const auto valid = save();

        const std::string validJson = R"({"params":{"mix":{"f32":0.9}},"fields":{"theme":"\"Kingfisher\""}})";
        // Covers a container cut short, with a bad magic or zero length, XML under another root
        // tag, JSON whose declared length runs past its bytes, JSON without params (whose fields
        // must not apply either), unparsable or non-object JSON, and seeded random bytes.
        const BadBlob cases[] = {
            {"empty", [] (auto&) { return juce::MemoryBlock(); }},
            {"eight bytes", [] (auto& v) { return juce::MemoryBlock (v.getData(), 8); }},
            {"truncated container", [] (auto& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); }},
            {"wrong magic",
             [] (auto& v)
             {
                 auto b = v;
                 static_cast<char*> (b.getData())[0] = 'X';
                 return b;
             }},
            {"zero length field",
             [] (auto& v)
             {
                 auto b = v;
                 std::memset (static_cast<char*> (b.getData()) + 4, 0, 4);
                 return b;
             }},
            {"foreign xml", [] (auto&)
             { return xmlBlob ("<OtherPlugin theme=\"kingfisher\"><PARAM id=\"mix\" value=\"0\"/></OtherPlugin>"); }},
            {"json length one too large", [&] (auto&) { return jsonBlob (validJson, 1); }},
            {"json without params", [] (auto&)
             { return jsonBlob (R"({"fields":{"theme":"\"Kingfisher\"","editor-state":"{\"scale_factor\":2}"}})"); }},
            {"json garbage", [] (auto&) { return jsonBlob ("{not json at all"); }},
            {"json not an object", [] (auto&) { return jsonBlob ("[1,2,3]"); }},
            {"random bytes",
             [] (auto&)
             {
                 juce::MemoryBlock b (300);
                 juce::Random random (7);
                 for (size_t i = 0; i < b.getSize(); ++i)
                     static_cast<uint8_t*> (b.getData())[i] = static_cast<uint8_t> (random.nextInt (256));
                 return b;
             }},
        };

        for (const auto& c : cases)
        {
            const auto blob = c.make (valid);
            processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
            // Every part of the state is checked, since a partial restore could change one and not
            // the others.
            EXPECT_NEAR (plain ("decay"), 9.0f, 1.0e-4f) << c.what;
            EXPECT_NEAR (plain ("mix"), 0.35f, 1.0e-6f) << c.what;
            EXPECT_EQ (processor.theme.load(), gui::Theme::dusk) << c.what;
            EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.6f) << c.what;
        }

        // A null pointer with a non-zero size must be refused without being read.
        processor.setStateInformation (nullptr, 100);
        EXPECT_NEAR (plain ("decay"), 9.0f, 1.0e-4f);
    }

    TEST_F (State, JsonNonFiniteScaleIsIgnored)
    {
        processor.uiScale = 1.2f;
        // 1e999 overflows to infinity, which must not replace the current scale of 1.2.
        restore (jsonBlob (R"({"params":{},"fields":{"editor-state":"{\"scale_factor\":1e999}"}})"));
        EXPECT_FLOAT_EQ (processor.uiScale.load(), 1.2f);
    }

    // Found by fuzzing: an attribute given twice was applied from its first copy
    // but saved from its last, so the state changed on its next save.
    TEST_F (State, RepeatedAttributesRestoreAndSaveTheSameValue)
    {
        const juce::String text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SelvaneVerb theme=\"dusk\" theme=\"kingfisher\">"
            "<PARAM id=\"low_cut\" value=\"200\" value=\"0.5\"/></SelvaneVerb>";

        restore (rawContainer (text));
        // Restoring takes the first copy of each repeated attribute: value 200 and theme dusk.
        EXPECT_NEAR (plain ("low_cut"), 200.0f, 1.0e-3f);
        EXPECT_EQ (processor.theme.load(), gui::Theme::dusk);

        // Saving must write what was applied, so a second restore gives the same values.
        restore (save());
        EXPECT_NEAR (plain ("low_cut"), 200.0f, 1.0e-3f);
        EXPECT_EQ (processor.theme.load(), gui::Theme::dusk);
    }

    // Found by fuzzing: the framework's XML parser never returns from a
    // processing instruction followed by text inside an element.
    TEST_F (State, ProcessingInstructionsInsideTheDocumentAreRefused)
    {
        setPlain ("decay", 9.0f);
        // The processing instruction follows text inside the element, which the parser never
        // returns from.
        const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SelvaneVerb>"
                                  "<PARAM id=\"decay\" value=\"2\"/>\x1c<?0?>0 <0S</SelvaneVerb>";

        // Refused as a whole, so decay stays 9 rather than taking the 2 before the instruction.
        restore (rawContainer (text)); // would not return without the check
        EXPECT_NEAR (plain ("decay"), 9.0f, 1.0e-4f);

        // The leading declaration itself is what every saved state starts with.
        restore (save());
        EXPECT_NEAR (plain ("decay"), 9.0f, 1.0e-4f);
    }
} // namespace
} // namespace selvane
