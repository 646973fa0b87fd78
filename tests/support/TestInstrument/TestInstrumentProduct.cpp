#include "TestInstrumentProduct.h"

#include "NewSoundDefaults.h"
#include "TestEffectAlgorithm.h"
#include "TestProductService.h"
#include "TestVoiceModel.h"

namespace Corvane::TestInstrument
{
void TestInstrumentProduct::initialiseSingletons()
{
    InstrumentProduct::initialiseSingletons();
    TestVoiceModel::registerOnce();
    TestEffectAlgorithm::registerAll();
}

void TestInstrumentProduct::contextCreated (Context& context)
{
    InstrumentProduct::contextCreated (context);
    installNewSoundDefaults (context);
}

std::unique_ptr<rpcz::service> TestInstrumentProduct::createProductService (Server& server)
{
    auto service = std::make_unique<TestProductService> (server);
    productService = service.get();
    return service;
}
} // namespace Corvane::TestInstrument
