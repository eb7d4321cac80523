# frontdoor_bench: reading HTTP requests, loading descriptors, GET answers.
add_executable(frontdoor_bench ${CMAKE_CURRENT_LIST_DIR}/frontdoor_bench.cpp)
target_link_libraries(frontdoor_bench PRIVATE vela_http vela_core benchmark::benchmark)
