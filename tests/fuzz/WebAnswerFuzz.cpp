// Answers of the maker's web service: the bytes as the web client reads them into text, the checks and the JSON
// parser, then every field of the notifications as the client reads them.
#include "FuzzSupport.h"

#include "platform/SafeNumbers.h"
#include "services/WebStream.h"

namespace
{
void Touch (const juce::var& value, int depth)
{
    (void) value.toString();
    (void) (bool) value;
    (void) SafeNumbers::IntFromVar (value);
    if (depth > WebSafety::maxJsonDepth + 1)
        return;
    if (const auto* elements = value.getArray())
        for (const auto& element : *elements)
            Touch (element, depth + 1);
    if (auto* object = value.getDynamicObject())
        for (const auto& property : object->getProperties())
            Touch (property.value, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) WebSafety::maxAnswerBytes)
        return 0;

    // As the web client makes the answer's text (MemoryOutputStream::toUTF8).
    juce::MemoryOutputStream out;
    out.write (data, size);
    const auto text = out.toUTF8();

    juce::String problem;
    const auto answer = WebSafety::ParseAnswer (text, problem);
    FuzzSupport::Check (problem.isNotEmpty() || answer.isObject() || answer.isArray() || answer.isVoid(),
                        "an answer that parsed is neither an object nor an array");
    Touch (answer, 0);
    return 0;
}

void OxnelFuzzSeeds (FuzzSeeds& seeds)
{
    // Answers as the service gives them, written by JUCE's JSON writer.
    auto* element = new juce::DynamicObject();
    element->setProperty ("id", 17);
    element->setProperty ("title", juce::String::fromUTF8 ("Caf\xc3\xa9 update"));
    element->setProperty ("image_id", "a-1");
    element->setProperty ("image_url", "https://example.invalid/i.png");
    element->setProperty ("link", "https://example.invalid/");
    element->setProperty ("has_read", false);
    element->setProperty ("manufacturer_id", 3);
    element->setProperty ("score", 1.5e3);
    auto* answer = new juce::DynamicObject();
    answer->setProperty ("data", juce::Array<juce::var> { juce::var (element) });
    answer->setProperty ("notifications", true);
    const auto json = juce::JSON::toString (juce::var (answer), true);
    seeds.AddText ("notifications", json.toRawUTF8());
    seeds.AddText ("setting", "{\"data\": {\"notifications\": false}}");

    // Faults found before: a cut multi-byte character; a single-quoted string hiding the nesting after it; numbers
    // that overflow JUCE's parser or become infinite.
    seeds.AddBytes ("fault-cut-character", { 0xff });
    seeds.Add ("fault-single-quote-then-deep", (std::string ("['\"',") + std::string (3000, '[')).c_str(), 3005);
    seeds.AddText ("fault-long-integer", "{\"data\": [{\"id\": 99999999999999999999999}]}");
    seeds.AddText ("fault-long-exponent", "{\"data\": [{\"id\": 1e999999999999}]}");
    seeds.AddText ("fault-minus-letter", "[-x9999999999999999]");
}
