#pragma once

// What the editor's tests against the test instrument share: a product client connected to its
// port, an application context that owns one, and a value set as a user sets it.

#include "common/Application/ApplicationContext.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CorvaneEditorTest
{
/** A client of the product connected to a loopback port and past its first checkpoint; null when
    it could not connect. */
inline std::unique_ptr<Corvane::Sonav8::SonavexClient> connectProductClient (int port, const char* name)
{
    auto client = std::make_unique<Corvane::Sonav8::SonavexClient>();
    if (client->connectTo (name, "1.0", "127.0.0.1", port) != Corvane::Client::connected || ! client->checkpoint (10000))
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
} // namespace CorvaneEditorTest
