# Leak check of the SDL platform: the real program on a short run (start, some frames, quit)
# under LeakSanitizer in the sanitizer build, and under Valgrind in the others.
if(CMAKE_CXX_FLAGS MATCHES "fsanitize=address")
  add_test(NAME leak.sdl_program
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/leak/run_leak_check.sh lsan $<TARGET_FILE:brackwen> 4)
else()
  find_program(VALGRIND valgrind)
  if(VALGRIND)
    add_test(NAME leak.sdl_program
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/leak/run_leak_check.sh valgrind $<TARGET_FILE:brackwen> 10)
  else()
    message(WARNING "valgrind not found: no leak check in this build (`./setup.sh test` installs it)")
  endif()
endif()
if(TEST leak.sdl_program)
  set_tests_properties(leak.sdl_program PROPERTIES LABELS leak TIMEOUT 180 RUN_SERIAL TRUE
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
