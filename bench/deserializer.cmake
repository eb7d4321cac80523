# Deserializer throughput: requests parsed and read through a pooled (reused) deserializer.
add_executable(deserializer_bench ${CMAKE_CURRENT_LIST_DIR}/deserializer_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
target_link_libraries(deserializer_bench PRIVATE vela_parse benchmark::benchmark)
