# request_parse_bench: a whole echo request (mirrorone, sample handlers in
# the flows) against a bare well-formedness parse of the same body.
if(TARGET mirrorone AND TARGET hookone AND TARGET hooktwo)
  add_executable(request_parse_bench ${CMAKE_CURRENT_LIST_DIR}/request_parse_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RequestBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
  target_link_libraries(request_parse_bench PRIVATE vela_core vela_xerces benchmark::benchmark)
  target_compile_definitions(request_parse_bench PRIVATE MIRRORONE_LIB="$<TARGET_FILE:mirrorone>"
    HOOKONE_LIB="$<TARGET_FILE:hookone>" HOOKTWO_LIB="$<TARGET_FILE:hooktwo>")
  add_dependencies(request_parse_bench mirrorone hookone hooktwo)
endif()
