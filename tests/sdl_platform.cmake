# The SDL platform's tests: a separate executable, because they start SDL for real (with
# the offscreen video driver and the dummy audio driver unless told otherwise), and the
# smoke run of the built program.
file(GLOB SDL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sdl/*.cpp)
add_executable(brackwen_sdl_tests ${SDL_TEST_SOURCES})
target_compile_options(brackwen_sdl_tests PRIVATE ${BRACKWEN_WARNINGS})
target_compile_definitions(brackwen_sdl_tests PRIVATE
  BRACKWEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BRACKWEN_BINARY_DIR="${CMAKE_BINARY_DIR}"
  BRACKWEN_PROGRAM="$<TARGET_FILE:brackwen>")
target_link_libraries(brackwen_sdl_tests PRIVATE brackwen_game brackwen_sdl GTest::gtest)
add_dependencies(brackwen_sdl_tests brackwen brackwen_media)
gtest_discover_tests(brackwen_sdl_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS sdl)
