#pragma once

// What the editor's tests against the test instrument share: a product client connected to its
// port, an application context that owns one, and a value set as a user sets it.

#include "common/Application/ApplicationContext.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"
#include "Parameter/ParameterDescriptor.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
/** A client of the product connected to a loopback port and past its first checkpoint; null when
    it could not connect. Its calls wait as long as a test waits for an event: a bulk bind may take
    seconds on a loaded machine or in a sanitizer build. */
inline std::unique_ptr<Corvane::Sonav8::SonavexClient> connectProductClient (int port, const char* name)
{
    auto client = std::make_unique<Corvane::Sonav8::SonavexClient>();
    client->setDefaultDeadline (CorvaneTest::eventDeadlineMs);
    if (client->connectTo (name, "1.0", "127.0.0.1", port) != Corvane::Client::connected || ! client->checkpoint (CorvaneTest::eventDeadlineMs))
        return nullptr;
    return client;
}

/** An application context that owns a connected client, as the application's does. */
class TestInstrumentContext : public Corvane::Common::ApplicationContext
{
public:
    /** Owns the client and reports it connected. */
    explicit TestInstrumentContext (std::unique_ptr<Corvane::Client> client)
    {
        setClient (std::move (client));
        setConnected (true);
    }

    juce::String getProductName() const override { return "sonavex"; }
};

/** Sets a value as a user would and waits until the instrument has applied it. */
inline void setValueAndWait (Corvane::Client& client, const std::string& path, std::int64_t value)
{
    auto object = client.getObject (path);
    ASSERT_NE (object, nullptr) << path;
    object->setValue (Corvane::Value::makeInt (static_cast<std::int32_t> (value)), Corvane::ChangeType::userAction);
    ASSERT_TRUE (client.checkpoint (30000)) << path;
}

/** The texts a parameter's descriptor shows for every value of its range. */
inline std::vector<std::string> choicesOf (Corvane::Client& client, const std::string& path)
{
    std::vector<std::string> texts;
    auto object = client.getObject (path);
    if (object == nullptr || object->getParameterDescriptor() == nullptr)
        return texts;
    auto* descriptor = object->getParameterDescriptor();
    for (auto v = descriptor->getMinInt(); v <= descriptor->getMaxInt(); ++v)
        texts.push_back (object->getTextForValue (Corvane::Value::makeInt (v)));
    return texts;
}

/** The index of a text among a parameter's choices, -1 when it is not one. */
inline std::int32_t indexOfChoice (Corvane::Client& client, const std::string& path, const std::string& text)
{
    const auto texts = choicesOf (client, path);
    const auto at = std::find (texts.begin(), texts.end(), text);
    return at == texts.end() ? -1 : static_cast<std::int32_t> (at - texts.begin());
}
} // namespace CorvaneEditorTest
