// The product's panel state and performance extension travel with a performance's stored form,
// and only back to the product that wrote them.
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include "Bank/Performance.pb.h"
#include "Engine/Engine.h"
#include "File/FileSystem.h"
#include "Performance/Performance.h"
#include "Library/SoundLibrary.h"
#include "Performance/ProductPanel.h"
#include "System/Context.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
using namespace Corvane;

// Reports a fixed state and counts its living instances in the product's counter. It holds that
// counter by reference, so the product has to outlive the panel.
struct StatePanel : ProductPanel
{
    StatePanel (const std::string& s, std::int32_t& live) : state (s), live (live) { ++live; }
    ~StatePanel() override { --live; }
    std::string getCurrentState() override { return state; }
    std::string state;
    std::int32_t& live;
};

// Passes its bytes through unchanged in both directions, so a test can compare them directly with
// what the message carries.
struct Extension : ServerObject
{
    Extension() : ServerObject ("Product Extension") {}
    bool writeToBuffer (std::string& bytes) override
    {
        bytes = data;
        return true;
    }
    bool readFromBuffer (const std::string& bytes) override
    {
        data = bytes;
        return true;
    }
    std::string data;
};

// The product under test. Its flag decides whether the engine gets a panel, and its counter shows
// from outside when that panel is destroyed. panelOption starts at -1, so reading 7 later proves
// that the start option reached createPanel.
struct PanelProduct : TestProduct
{
    std::string getProductNameCode() override { return "PNL1"; }
    std::unique_ptr<ProductPanel> createPanel (Context&, std::int32_t option) override
    {
        panelOption = option;
        return withPanel ? std::make_unique<StatePanel> ("panel bytes", livePanels) : nullptr;
    }
    std::unique_ptr<ServerObject> createPerformanceExtension (Performance&) override { return std::make_unique<Extension>(); }

    bool withPanel = true;
    std::int32_t panelOption = -1;
    std::int32_t livePanels = 0;
};

// Casting to a reference throws if the extension has another type, so a wrong one fails the case
// at once.
Extension& extensionOf (Performance& performance) { return dynamic_cast<Extension&> (*performance.getExtension()); }

// Members are destroyed in reverse order: the context goes first, then the product whose counter
// the panels refer to, then the folder the file system was given.
struct PanelStateFixture : ::testing::Test
{
    void start (bool withPanel)
    {
        FileSystem::getInstance()->initialise (folder.path().string(), true);
        // Set before startEngine(), because the engine asks the product for its panel as it
        // starts.
        product.withPanel = withPanel;
        Engine::StartOptions options;
        options.usesPreferencesFile = false;
        options.panelOption = 7;
        ASSERT_TRUE (context.startEngine (options, false));
    }
    // Also runs after a case that has already stopped the engine itself, so stopping twice has to
    // be harmless.
    void TearDown() override { context.stopEngine(); }

    TemporaryFolder folder;
    PanelProduct product;
    Context context;
};
} // namespace

TEST_F (PanelStateFixture, PanelStateAndExtensionComeBackToTheSameProduct)
{
    start (true);
    auto* engine = dynamic_cast<Engine*> (context.getEngine());
    ASSERT_NE (engine->getPanel(), nullptr);
    EXPECT_EQ (product.livePanels, 1);
    EXPECT_EQ (product.panelOption, 7);

    // Created after the start, with the product's extension as its last child.
    Performance written { "Performance", context };
    EXPECT_EQ (written.getChild (written.getNumChildren() - 1), written.getExtension());
    extensionOf (written).data = "extension bytes";
    written.setPanelStateChanged (true);
    EXPECT_TRUE (written.isDirty());

    ZubiProtocolMessage::Performance message;
    written.writeToMessage (message);
    EXPECT_EQ (message.panel_state().product_id(), "PNL1");
    EXPECT_EQ (message.panel_state().state_data(), "panel bytes");
    EXPECT_EQ (message.product_specific_params().product_id(), "PNL1");
    EXPECT_EQ (message.product_specific_params().data(), "extension bytes");
    EXPECT_FALSE (written.isDirty()) << "writing the panel state saves it";

    Performance read { "Performance", context };
    // Marked as changed first, so that the clean state expected below is the work of the read and
    // not just the initial state.
    read.setPanelStateChanged (true);
    read.readFromMessage (message);
    EXPECT_EQ (read.getPanelStateData(), "panel bytes");
    EXPECT_EQ (extensionOf (read).data, "extension bytes");
    EXPECT_FALSE (read.isDirty());

    // Another product's data: the panel state reads empty, the extension keeps what it has.
    message.mutable_panel_state()->set_product_id ("PNL");
    // "PNL" is a prefix of "PNL1", and "PNL1" is a prefix of "PNL12". Neither is accepted, so ids
    // have to match in full and not just at the start.
    message.mutable_product_specific_params()->set_product_id ("PNL12");
    message.mutable_product_specific_params()->set_data ("foreign");
    read.readFromMessage (message);
    EXPECT_EQ (read.getPanelStateData(), "");
    EXPECT_EQ (extensionOf (read).data, "extension bytes");

    // The stop deletes the engine too, so the panel's end is seen from the product.
    context.stopEngine();
    EXPECT_EQ (product.livePanels, 0);
}

TEST_F (PanelStateFixture, WithoutAPanelNothingIsStoredAndNothingIsKept)
{
    start (false);
    Performance performance { "Performance", context };

    ZubiProtocolMessage::Performance message;
    performance.writeToMessage (message);
    EXPECT_FALSE (message.has_panel_state());
    // The extension's part is written even though its data is still empty; only the panel's part
    // depends on there being a panel.
    EXPECT_TRUE (message.has_product_specific_params());

    // The id matches this product, so it is the lack of a panel, not a foreign id, that makes the
    // read drop the state.
    message.mutable_panel_state()->set_product_id ("PNL1");
    message.mutable_panel_state()->set_state_data ("panel bytes");
    performance.readFromMessage (message);
    EXPECT_EQ (performance.getPanelStateData(), "");
}
} // namespace CorvaneTest

namespace CorvaneTest
{
TEST_F (PanelStateFixture, AWrittenPerformanceIsItsRowStampedWithTheProductAndKeepsThePanelState)
{
    start (true);
    TemporaryFolder libraryFolder;
    auto& library = *Corvane::SoundLibrary::getInstance();
    ASSERT_TRUE (library.open (libraryFolder.path().string()));
    {
        // The inner scope ends the life of both performances before the library is closed.
        Corvane::Performance performance ("Performance", context);
        performance.getNameParameter().setValue (Corvane::Value::makeText ("Saved"), Corvane::ChangeType::direct);
        performance.setPanelStateChanged (true);

        // Row id 0 asks for a new row, and the id returned is the one the performance then carries
        // as its own.
        const auto id = performance.writeToDatabase (0, nullptr);
        ASSERT_GT (id, 0);
        EXPECT_EQ (performance.getDatabaseId(), id); // a performance is its row
        EXPECT_FALSE (performance.getObjectUuid().isNull());
        EXPECT_EQ (performance.getLoadedRowId(), 0);
        EXPECT_EQ (performance.getPanelStateData(), "panel bytes");
        EXPECT_FALSE (performance.isDirty());

        ZubiProtocolMessage::SoundDatabase::Record record;
        ASSERT_TRUE (library.readRecord (id, record));
        EXPECT_EQ (record.data_type(), ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
        EXPECT_EQ (record.info().name(), "Saved");
        EXPECT_EQ (record.info().product(), "PNL1");

        // Written again to its own row, it stays there; a copy into another performance is a copy.
        performance.getNameParameter().setValue (Corvane::Value::makeText ("Saved Again"), Corvane::ChangeType::direct);
        EXPECT_EQ (performance.writeToDatabase (id, nullptr), id);
        Corvane::Performance other ("Other", context);
        // The copy remembers the row it was loaded from but does not become that row: its database
        // id stays 0, while its loaded row id is the source's. The original has them the other way
        // round.
        ASSERT_TRUE (other.copyFromDatabase (id, true));
        EXPECT_EQ (std::string (other.getNameParameter().getValue().getTextView()), "Saved Again");
        EXPECT_EQ (other.getDatabaseId(), 0);
        EXPECT_EQ (other.getLoadedRowId(), id);
    }
    library.close();
}
} // namespace CorvaneTest
