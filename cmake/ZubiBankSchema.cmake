# The sample-bank metadata schema (core/SampleBank/SampleBankMetadata.fbs), compiled by flatc into
# one header-only library beside the protobuf messages; readers, the verifier and the builder come
# from the flatbuffers headers.

find_package(FlatBuffers CONFIG REQUIRED)

set(ZUBI_BANK_SCHEMA ${PROJECT_SOURCE_DIR}/core/SampleBank/SampleBankMetadata.fbs)
set(ZUBI_BANK_SCHEMA_OUT ${PROJECT_BINARY_DIR}/generated/SampleBank)
set(ZUBI_BANK_SCHEMA_HEADER ${ZUBI_BANK_SCHEMA_OUT}/SampleBankMetadata_generated.h)
file(MAKE_DIRECTORY ${ZUBI_BANK_SCHEMA_OUT})

add_custom_command(
  OUTPUT ${ZUBI_BANK_SCHEMA_HEADER}
  COMMAND flatbuffers::flatc --cpp --no-warnings -o ${ZUBI_BANK_SCHEMA_OUT} ${ZUBI_BANK_SCHEMA}
  DEPENDS ${ZUBI_BANK_SCHEMA} flatbuffers::flatc
  COMMENT "Generating SampleBank/SampleBankMetadata_generated.h"
  VERBATIM)
add_custom_target(zubi_bank_schema_generated DEPENDS ${ZUBI_BANK_SCHEMA_HEADER})

add_library(zubi_bank_schema INTERFACE)
add_dependencies(zubi_bank_schema zubi_bank_schema_generated)
target_include_directories(zubi_bank_schema SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(zubi_bank_schema INTERFACE flatbuffers::flatbuffers)

corvane_record_library(zubi_bank_schema USES flatbuffers::flatbuffers)
