# engine_bench: whole SOAP requests through the front door with in-memory
# transport callbacks and a real service library.
if(TARGET engine_answer)
  add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RequestBench.cpp ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
  target_link_libraries(engine_bench PRIVATE vela_core benchmark::benchmark)
  target_compile_definitions(engine_bench PRIVATE
    ENGINE_ANSWER_LIB="$<TARGET_FILE:engine_answer>"
    HOOKONE_LIB="$<TARGET_FILE:hookone>" HOOKTWO_LIB="$<TARGET_FILE:hooktwo>")
  add_dependencies(engine_bench engine_answer hookone hooktwo)
endif()
