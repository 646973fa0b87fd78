# Every schema file of the system goes into one shared library, so that each file
# registers itself with the protobuf runtime in every process that links it.
#
# The registered name of a schema is its path below its schema root:
#   core/Parameter/Value.proto               -> "Parameter/Value.proto"
#   Products/Common/MainLib/X.proto          -> "Products/Common/MainLib/X.proto"
#   rpcz/proto/rpcz.proto                    -> "rpcz/proto/rpcz.proto"
# protoc takes the first --proto_path that contains a file, so core/ comes first.
# New schema files are picked up without editing this file.

file(GLOB_RECURSE ZUBI_PROTO_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/core/*.proto
  ${PROJECT_SOURCE_DIR}/Products/*.proto
  ${PROJECT_SOURCE_DIR}/rpcz/proto/*.proto)
list(SORT ZUBI_PROTO_FILES)

set(ZUBI_PROTO_OUT ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${ZUBI_PROTO_OUT})

set(ZUBI_PROTO_SOURCES)
foreach(proto IN LISTS ZUBI_PROTO_FILES)
  cmake_path(RELATIVE_PATH proto BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/core OUTPUT_VARIABLE rel)
  if(rel MATCHES "^\\.\\.")
    cmake_path(RELATIVE_PATH proto BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
  endif()
  string(REGEX REPLACE "\\.proto$" "" stem ${rel})
  set(cc ${ZUBI_PROTO_OUT}/${stem}.pb.cc)
  set(h ${ZUBI_PROTO_OUT}/${stem}.pb.h)
  add_custom_command(
    OUTPUT ${cc} ${h}
    COMMAND protobuf::protoc
      --proto_path=${PROJECT_SOURCE_DIR}/core
      --proto_path=${PROJECT_SOURCE_DIR}
      --cpp_out=${ZUBI_PROTO_OUT}
      ${proto}
    DEPENDS ${proto} protobuf::protoc
    COMMENT "Generating ${rel}"
    VERBATIM)
  list(APPEND ZUBI_PROTO_SOURCES ${cc})
endforeach()

# Imports are not tracked per file: a changed schema regenerates only itself, and
# the compile step's header dependencies rebuild what includes it.
add_library(zubi_messages SHARED ${ZUBI_PROTO_SOURCES})
target_include_directories(zubi_messages SYSTEM PUBLIC ${ZUBI_PROTO_OUT})
target_link_libraries(zubi_messages PUBLIC protobuf::libprotobuf)
set_target_properties(zubi_messages PROPERTIES CXX_VISIBILITY_PRESET default)

corvane_record_library(zubi_messages USES protobuf::libprotobuf)
