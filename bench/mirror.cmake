# mirror_bench: the interop echo operations through the front door, with the
# real mirrorone and mirrortwo libraries and in-memory transport callbacks.
if(TARGET mirrorone AND TARGET mirrortwo)
  add_executable(mirror_bench ${CMAKE_CURRENT_LIST_DIR}/mirror_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RequestBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
  target_link_libraries(mirror_bench PRIVATE vela_core benchmark::benchmark)
  target_compile_definitions(mirror_bench PRIVATE
    MIRRORONE_LIB="$<TARGET_FILE:mirrorone>" MIRRORTWO_LIB="$<TARGET_FILE:mirrortwo>")
  add_dependencies(mirror_bench mirrorone mirrortwo)
endif()
