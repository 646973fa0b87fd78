#pragma once

// A real object server on a free loopback port with a small tree, and the editor's client
// connected to it.

#include "FreePort.h"
#include "WaitFor.h"
#include "API/Client/Client.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/SonavexClient.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "System/Context.h"
#include "Server/Server.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;

/** True once `condition` holds, polling for at most `timeout`. */
bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);

using CorvaneTest::freeLoopbackPort;

/** An object with an undo history of its own, standing for the live performance, so that user
    changes below it go through undo. */
class UndoScope : public Corvane::ServerObject
{
public:
    explicit UndoScope (const char* name) : ServerObject (name) {}
    Corvane::UndoManagerBase* getUndoManager() override { return &undoManager; }
    bool isLive() const override { return true; }

    Corvane::UndoManager undoManager { 100, 10 };
};

/** Tree below the root "|":
    - "Section" (an undo scope) with "Level" (int 0..127, 64), "Pan" (int -64..63, 0) and
      "Mode" (string list "Saw", "Square", "Noise", 0);
    - "Bank" with the children "A", "B" and "C", each holding "Level" (0..127, 10, 11, 12);
    - "Empty". */
class ClientTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The options the fixture builds its root with (default: no port, so no "Meters"). */
    virtual Corvane::Context::Options rootOptions() const { return {}; }

    /** The server. */
    Corvane::Server& server() const { return context->getServer(); }
    /** The server's port; notifications come from the next one. */
    std::int32_t port() const { return serverPort; }
    /** Connects `c` to the fixture's server over loopback TCP. */
    std::int32_t connect (Corvane::Client& c, const std::string& requiredProduct = {});
    /** Runs `change` on the server's tree with the tree lock held, as a service would. */
    void changeTree (const std::function<void()>& change);

    std::unique_ptr<Corvane::Context> context;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> client;

    Corvane::IntegerNumberParameterTextConverter<0> plainText;
    Corvane::IntegerNumberParameterTextConverter<1> signedText;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> levelDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> panDescriptor;
    std::unique_ptr<Corvane::FixedStringListParameterDescriptor> modeDescriptor;
    std::unique_ptr<UndoScope> section;
    std::unique_ptr<Corvane::IntParameter> level;
    std::unique_ptr<Corvane::IntParameter> pan;
    std::unique_ptr<Corvane::IntParameter> mode;
    std::unique_ptr<Corvane::ServerObject> bank;
    std::vector<std::unique_ptr<Corvane::ServerObject>> bankEntries;
    std::vector<std::unique_ptr<Corvane::IntParameter>> bankLevels;
    std::unique_ptr<Corvane::ServerObject> empty;

private:
    std::int32_t serverPort = 0;
};
} // namespace CorvaneClientTest
