#pragma once

#include "InstrumentProduct.h"

#include "Database/SetList.h"
#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"

#include <memory>

namespace Corvane::TestInstrument
{
class TestProductService;

/** The test instrument's product: the instrument program's product with the product's own
    objects added. It registers the test voice model after "Off" and one test effect algorithm
    per effect type the editor's effect models edit, gives new programs and performances the
    product's layout, serves the test product service, and puts the product object "sonavex"
    with the live "Set List" at the root of the object tree. */
class TestInstrumentProduct : public InstrumentProduct
{
public:
    /** The voice model and the effect types join the registries the system root has just made. */
    void initialiseSingletons() override;
    /** The product object's name at the root of the object tree. */
    static constexpr const char* productObjectName = "sonavex";

    /** Detaches the product object from the tree when the tree still holds it. */
    ~TestInstrumentProduct() override;

    /** New programs and performances get the product's layout; the product object joins the
        server's root. */
    void contextCreated (Context& context) override;
    /** A `TestProductService` of the server (kept for `getProductService`). */
    std::unique_ptr<rpcz::service> createProductService (Server& server) override;

    /** The service the server serves, or null before the server started. */
    TestProductService* getProductService() const noexcept { return productService; }

private:
    TestProductService* productService = nullptr;
    /** The product object: it names its parameters when it is made. */
    struct ProductObject : ServerObject
    {
        ProductObject();
        ParameterBaseWithValue<std::int64_t> setListSelect;
        IntParameter setListSlot;
    };

    ProductObject productObject;
    SetList setList;
};
} // namespace Corvane::TestInstrument
