// A client switches a performance modulator holder to an LFO by its type's text: the holder takes
// its default name and the LFO's settings appear below it.
#include "ClientTestFixture.h"

#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicModulatorOwner.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"

#include <algorithm>

namespace CorvaneClientTest
{
using Corvane::Value;

TEST_F (ClientTestFixture, SettingAHolderTypeByTextRenamesItAndListsTheModulatorsSettings)
{
    changeTree ([&] {
        auto& modulators = context->getDefaultPerformance().getModulators();
        modulators.createChildren (0, 1, Corvane::ChangeType::direct);
    });
    context->getPerformanceSelect().selectPerformance (0);

    const std::string holderPath = "|Current Performance|Object|Modulators|0";
    auto type = client->getObject (holderPath + "|Type");
    auto name = client->getObject (holderPath + "|Name");
    ASSERT_NE (type, nullptr);
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getValue(), Value::makeText ("Off"));

    type->setValueFromText ("LFO", Corvane::ChangeType::userAction);
    // The holder is renamed while its type changes, so the rename can reach the client first.
    ASSERT_TRUE (eventually ([&] { return name->getValue() == Value::makeText ("Performance LFO 1"); }));
    EXPECT_TRUE (eventually ([&] { return type->getTextForValue (type->getValue()) == "LFO"; }));

    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    ASSERT_TRUE (client->fetchObjectsBelowPath (holderPath + "|Object", objects));
    std::vector<std::string> paths;
    for (auto& object : objects)
        if (object != nullptr)
            paths.push_back (object->getFullPath());
    for (const char* child : { "|Object|Trigger", "|Object|Waveform", "|Object|Frequency", "|Object|Shape Mode", "|Object|Start Phase",
                               "|Object|MIDI Sync", "|Object|MIDI Sync|Note Length" })
        EXPECT_NE (std::find (paths.begin(), paths.end(), holderPath + child), paths.end()) << child;
}
} // namespace CorvaneClientTest
