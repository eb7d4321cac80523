# Serializer throughput: complete responses through a pooled serializer.
add_executable(serializer_bench ${CMAKE_CURRENT_LIST_DIR}/serializer_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
target_link_libraries(serializer_bench PRIVATE vela_soap benchmark::benchmark)
