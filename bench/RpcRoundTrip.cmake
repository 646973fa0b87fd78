if(TARGET zubi_services)
  corvane_add_benchmark(RpcRoundTrip LIBS rpcz zubi_services)
endif()
