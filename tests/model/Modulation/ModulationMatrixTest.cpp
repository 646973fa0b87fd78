/*
 * Tests a matrix that shows the routings of an object tree as rows. Creating or deleting routings
 * on a target parameter adds, removes and renumbers rows, and a row can in turn move its routing
 * to another target through its target selector. The fixture puts an owner with two targets of
 * different intensity ranges into a server tree, because a selector names its target by object id.
 * Set-up uses direct changes, while the move is a user action, so that a single undo takes it
 * back.
 */
#include "LiveTree.h"

#include "Modulation/Modulation.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationMatrix.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
/** A target whose routings have the intensity range given. */
class RangedDescriptor : public IntegerParameterDescriptor
{
public:
    RangedDescriptor (const char* name, std::int32_t lowest, std::int32_t highest)
        : IntegerParameterDescriptor (name, -1000, 1000, nullptr, NUMERIC_INT, nullptr, true, false),
          intensity (name, lowest, highest, nullptr, NUMERIC_INT, nullptr, false, false)
    {
    }
    ParameterDescriptor* getModulationIntensityDescriptor() const override { return &intensity; }
    // Mutable because the const getter above hands it out as a non-const pointer.
    mutable IntegerParameterDescriptor intensity;
};

/** An owner with its own undo manager and context, and two targets of different intensity ranges. */
class Owner : public ServerObject, public ModulationContext
{
public:
    // The owner is both the object and the context, so it passes itself as the context's owner.
    // Its parameters are set up in the body, after the descriptors they point to have been built.
    explicit Owner (ProductContext& productContext)
        : ServerObject ("Owner"), ModulationContext (*this, nullptr, "Modulation Source Matrix Test"), product (productContext)
    {
        narrow.initialise ("Narrow", &narrowDescriptor, Value::makeInt (0), 1);
        wide.initialise ("Wide", &wideDescriptor, Value::makeInt (0), 1);
        addChild (&narrow);
        addChild (&wide);
        addChild (&getModulationMatrix());
    }

    ProductContext* getProduct() const override { return &product; }
    UndoManagerBase* getUndoManager() override { return &undoManager; }
    ModulationContext* getModulationContext() const override { return const_cast<Owner*> (this); }
    ServerObject& getRootObject() const override { return const_cast<Owner&> (*this); }

    ProductContext& product;
    UndoManager undoManager { 1000, 0 };
    // The descriptors are declared before the parameters that use them, so they are destroyed
    // after them.
    RangedDescriptor narrowDescriptor { "Matrix Narrow", -100, 100 };
    RangedDescriptor wideDescriptor { "Matrix Wide", -200, 400 };
    IntParameter narrow, wide;
};

struct MatrixFixture : ::testing::Test
{
    MatrixFixture()
    {
        product.server = &server;
        server.addChild (&owner);
    }
    // Clears the pointer first, because the server member is destroyed before the product that
    // refers to it.
    ~MatrixFixture() override { product.server = nullptr; }

    ModulationMatrix& matrix() { return owner.getModulationMatrix(); }
    // The cast to a reference throws if the child is of another type, so a test stops there
    // instead of going on with a wrong object.
    Modulation& routing (IntParameter& target, std::int32_t index) { return dynamic_cast<Modulation&> (*target.getRouting (index)); }
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < matrix().getNumChildren(); ++i)
            names.emplace_back (matrix().getChild (i)->getName());
        return names;
    }

    TestProductContext product;
    TestServer server { product };
    Owner owner { product };
};
} // namespace

TEST_F (MatrixFixture, RoutingsGetRowsThatFollowTheirRemoval)
{
    owner.narrow.createChildren (0, 3, ChangeType::direct);
    ASSERT_EQ (rowNames(), (std::vector<std::string> { "0", "1", "2" }));

    auto* row = matrix().getRow (2);
    EXPECT_EQ (row->getModulation(), &routing (owner.narrow, 2));
    EXPECT_EQ (row->getTargetSelector().getObjectId(), owner.narrow.getId());
    EXPECT_TRUE (row->getTargetSelector().isEnabled());
    // Through the alias the row shows the routing's own parameters.
    auto* alias = row->getChildByName ("Modulation");
    ASSERT_NE (alias, nullptr);
    EXPECT_EQ (alias->getNumChildren(), routing (owner.narrow, 2).getNumChildren());
    EXPECT_STREQ (alias->getChild (0)->getName(), "Source");

    // Removing the middle routing takes its own row away and moves the last one up. The Row object
    // stays the same and only its name and position change, so the pointer taken earlier is still
    // good.
    owner.narrow.deleteChildren (1, 1, ChangeType::direct);
    EXPECT_EQ (rowNames(), (std::vector<std::string> { "0", "1" }));
    EXPECT_EQ (matrix().getRow (1), row);
    EXPECT_EQ (row->getModulation(), &routing (owner.narrow, 1));
}

TEST_F (MatrixFixture, SourceRowsGoWithTheirSelector)
{
    // Not a child of any parameter, so the test owns it and has to delete it. That deletion must
    // also drop the row, or the matrix would keep a row for a selector that is gone.
    auto* input = new ModulationSourceSelector (&owner, -1, "Input");
    matrix().addSourceRow (*input, owner);
    ASSERT_EQ (rowNames(), (std::vector<std::string> { "0" }));
    auto* row = matrix().getRow (0);
    // The row has no routing behind it and so nothing to move to another target.
    EXPECT_FALSE (row->getTargetSelector().isEnabled());
    EXPECT_EQ (row->getModulation(), nullptr);
    EXPECT_EQ (row->getObjectByPath ("Modulation|Source"), row->getChildByName ("Modulation")->getChild (0));

    delete input;
    EXPECT_TRUE (rowNames().empty());
}

TEST_F (MatrixFixture, TargetChangeCarriesTheIntensityAndUndoRestoresTheRouting)
{
    struct Case
    {
        std::int32_t intensity, carried;
    };
    // The intensity keeps its share of the range on its own side of zero. 50 of 100 is half, and
    // half of 400 is 200; -50 of -100 is also half, but of -200, which gives -100.
    for (const auto& c : { Case { 50, 200 }, Case { -50, -100 }, Case { 0, 0 } })
    {
        SCOPED_TRACE (c.intensity);
        // The first routing stays behind, so the moved one must keep row 1 and the order of rows
        // can be checked.
        owner.narrow.createChildren (0, 2, ChangeType::direct);
        auto& moving = routing (owner.narrow, 1);
        moving.getSourceSelector().setValue (Value::makeInt (7), ChangeType::direct);
        moving.getIntensityParameter().setValue (Value::makeInt (c.intensity), ChangeType::direct);
        moving.getIntensityModSourceSelector().setValue (Value::makeInt (5), ChangeType::direct);
        moving.getNotesParameter().setValue (Value::makeText ("keep me"), ChangeType::direct);

        matrix().getRow (1)->getTargetSelector().setValue (Value::makeInt64 (owner.wide.getId()), ChangeType::userAction);

        ASSERT_EQ (owner.narrow.getNumChildren(), 1);
        ASSERT_EQ (owner.wide.getNumChildren(), 1);
        // Fetched from its new target, since the move took it off the old one and the earlier
        // reference should not be relied on.
        auto& moved = routing (owner.wide, 0);
        EXPECT_EQ (moved.getSourceId(), 7);
        EXPECT_EQ (moved.getIntensity(), c.carried);
        EXPECT_EQ (moved.getIntensityModSourceId(), 5);
        EXPECT_EQ (moved.getNotesParameter().getValue().toString(), "keep me");
        ASSERT_EQ (rowNames(), (std::vector<std::string> { "0", "1" }));
        EXPECT_EQ (matrix().getRow (1)->getModulation(), &moved);
        EXPECT_EQ (matrix().getRow (1)->getTargetSelector().getObjectId(), owner.wide.getId());

        // One undo has to reverse the whole move: the routing leaves the new target, returns to
        // its old index and gets back its source, intensity, intensity source and notes.
        ASSERT_TRUE (owner.undoManager.undo());
        ASSERT_EQ (owner.narrow.getNumChildren(), 2);
        EXPECT_EQ (owner.wide.getNumChildren(), 0);
        auto& back = routing (owner.narrow, 1);
        EXPECT_EQ (back.getSourceId(), 7);
        EXPECT_EQ (back.getIntensity(), c.intensity);
        EXPECT_EQ (back.getIntensityModSourceId(), 5);
        EXPECT_EQ (back.getNotesParameter().getValue().toString(), "keep me");

        // Empties the old target so that the next case starts without rows.
        owner.narrow.deleteChildren (0, 2, ChangeType::direct);
        EXPECT_TRUE (rowNames().empty());
    }
}

TEST_F (MatrixFixture, TargetChangeFailsWhenTheRoutingIsGone)
{
    owner.narrow.createChildren (0, 1, ChangeType::direct);
    // Built while the routing still exists and performed after it is gone, as can happen when an
    // action is kept for later. It must then report failure and leave the new target without a
    // routing.
    ModulationMatrix::Row::TargetSelector::TargetChangeAction action (matrix().getRow (0)->getTargetSelector(), owner.wide,
                                                                      Value::makeInt64 (owner.wide.getId()));
    owner.narrow.deleteChildren (0, 1, ChangeType::direct);
    EXPECT_FALSE (action.perform());
    EXPECT_EQ (owner.wide.getNumChildren(), 0);
}

} // namespace CorvaneTest
