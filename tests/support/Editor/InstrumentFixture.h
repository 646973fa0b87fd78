#pragma once

// A real object server on a free loopback port with a small instrument tree, and the product's
// client connected to it over TCP.

#include "API/Client/SonavexClient.h"
#include "Database/DatabaseUuidSelectorParameterDescriptor.h"
#include "Object/ServerObject.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/UuidParameter.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "System/Context.h"
#include "Server/Server.h"
#include "Thread/Thread.h"
#include "Undo/UndoManager.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEditorTest
{
/** The instrument's tree below "|":
    - "Patch", an undo scope, with "Cutoff" and "Resonance" (modulatable, 0..127, 64 and 0),
      "Level" (0..127, 100), "Mode" (string list "Saw", "Square", "Noise") and "Amp" with
      "Volume" (0..127, 90) and "Pan" (-64..63, 0), and "Scale Id" (a UUID, null);
    - "Bank" with numBankParameters parameters "P0", "P1", ... (0..127, 0). */
class InstrumentFixture
{
public:
    /** Starts the server and connects the client; check isReady. */
    explicit InstrumentFixture (int numBankParameters = 0);
    ~InstrumentFixture();

    /** Whether the server runs and the client is connected. */
    bool isReady() const noexcept { return ready; }
    /** The product client, connected. */
    Corvane::Sonav8::SonavexClient& getClient() const { return *client; }
    /** Hands the client over (to an application context); the fixture keeps a pointer. */
    std::unique_ptr<Corvane::Sonav8::SonavexClient> releaseClient() { return std::move (client); }
    /** The server's request port. */
    std::int32_t getPort() const noexcept { return port; }
    /** The running server (also the root of its tree). */
    Corvane::Server& getServer() const;
    /** Runs change on the server's tree under the tree lock, as a service would. */
    void changeTree (const std::function<void()>& change);
    /** The undo history of "Patch". */
    Corvane::UndoManager& getPatchUndoManager();

    /** Server-side objects. */
    Corvane::IntParameter& cutoff() const { return *cutoffParameter; }
    Corvane::IntParameter& level() const { return *levelParameter; }
    Corvane::UuidParameter& scaleId() const { return *scaleIdParameter; }
    Corvane::ServerObject& patch() const;
    std::vector<std::unique_ptr<Corvane::IntParameter>>& bankParameters() { return bankEntries; }

private:
    class UndoScope;
    class EngineCallThread;

    Corvane::IntegerNumberParameterTextConverter<0> plainText;
    Corvane::IntegerNumberParameterTextConverter<1> signedText;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> levelDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> modulatableDescriptor;
    std::unique_ptr<Corvane::IntegerParameterDescriptor> panDescriptor;
    std::unique_ptr<Corvane::FixedStringListParameterDescriptor> modeDescriptor;
    std::unique_ptr<Corvane::Context> context;
    std::unique_ptr<UndoScope> patchObject;
    std::unique_ptr<Corvane::IntParameter> cutoffParameter;
    std::unique_ptr<Corvane::IntParameter> resonanceParameter;
    std::unique_ptr<Corvane::IntParameter> levelParameter;
    std::unique_ptr<Corvane::IntParameter> modeParameter;
    std::unique_ptr<Corvane::UuidParameter> scaleIdParameter;
    std::unique_ptr<Corvane::ServerObject> amp;
    std::unique_ptr<Corvane::IntParameter> volumeParameter;
    std::unique_ptr<Corvane::IntParameter> panParameter;
    std::unique_ptr<Corvane::ServerObject> bank;
    std::vector<std::unique_ptr<Corvane::IntParameter>> bankEntries;
    std::deque<std::string> bankNames; // objects keep their name pointers
    std::unique_ptr<EngineCallThread> engine;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> client;
    std::int32_t port = 0;
    bool ready = false;
};
} // namespace CorvaneEditorTest
