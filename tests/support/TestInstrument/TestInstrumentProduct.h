#pragma once

#include "InstrumentProduct.h"

#include "Database/SetList.h"
#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"

#include "TestInstrument.pb.h"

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

    /** The file of the data folder that holds the calibration block. */
    static constexpr const char* calibrationFileName = "CalibrationData.bin";
    /** The block of the calibration file; no bytes while there is none. Throws when the file
        exists but cannot be read. */
    void getCalibrationData (std::string& bytes) override;
    /** Replaces the calibration file whole (written beside it, then renamed over it); throws
        when that fails or the instrument has no data folder. */
    void setCalibrationData (const std::string& bytes) override;

private:
    TestProductService* productService = nullptr;
    /** The product object: it names its parameters when it is made. */
    struct ProductObject : StorableServerObject<ZubiProtocolMessage::TestProductSettings, ServerObject, 0>
    {
        ProductObject();
        void writeToMessage (ZubiProtocolMessage::TestProductSettings& message) override;
        void readFromMessage (const ZubiProtocolMessage::TestProductSettings& message) override;
        ParameterBaseWithValue<std::int64_t> setListSelect;
        IntParameter setListSlot;
    };

    ProductObject productObject;
    SetList setList;
};
} // namespace Corvane::TestInstrument
