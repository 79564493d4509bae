# End-to-end tests: the built program runs in its own Xvfb, is played with xdotool and is
# looked at through screenshots (tests/e2e/). `ctest -L e2e` runs them alone.
#
# Debian's own interpreter first: it is the one that has python3-numpy and python3-pil.
find_program(BRACKWEN_E2E_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BRACKWEN_E2E_PYTHON)
  find_program(BRACKWEN_E2E_PYTHON NAMES python3 REQUIRED)
endif()

set(BRACKWEN_E2E_RUN ${BRACKWEN_E2E_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/run_e2e.py
    --program $<TARGET_FILE:brackwen> --artifacts ${CMAKE_BINARY_DIR}/e2e-artifacts)

function(brackwen_e2e_test name timeout)
  math(EXPR deadline "${timeout} - 10")
  add_test(NAME e2e.${name} COMMAND ${BRACKWEN_E2E_RUN} --deadline ${deadline} ${ARGN})
  set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT ${timeout})
endfunction()

# The window fits 90 % of the desktop's width at a ratio of 1.6; closing it on the title ends
# the program.
brackwen_e2e_test(window_1280x1024 60 window --desktop 1280x1024 --expect 1152x720)
brackwen_e2e_test(window_1366x768 60 window --desktop 1366x768 --expect 1229x768)
brackwen_e2e_test(window_1920x1080 60 window --desktop 1920x1080 --expect 1728x1080)
# The desktop's height plays no part, even when the window comes out taller than the desktop.
brackwen_e2e_test(window_1280x600 60 window --desktop 1280x600 --expect 1152x720)
# The title's voice-over and music reach the audio output; Escape on the title ends it.
brackwen_e2e_test(sound 90 sound)
# A fire press in the title's first second joins nobody. A machine too slow to press that
# early makes the check impossible: the run says NOT CHECKED and CTest shows it as skipped.
brackwen_e2e_test(early_press 90 early-press)
set_tests_properties(e2e.early_press PROPERTIES SKIP_RETURN_CODE 77)
# Title, joining, countdown, match, judgement, back to the title, a second player, a second
# match; Escape in the match.
brackwen_e2e_test(cycle 240 cycle)
# Closing the window in the match; Escape and closing on the judgement screen.
brackwen_e2e_test(quit_match_close 60 quit-match)
brackwen_e2e_test(quit_judgement_escape 150 quit-judgement --how escape)
brackwen_e2e_test(quit_judgement_close 150 quit-judgement --how close)
# The window taken away: the program's X connection killed, its window destroyed by another
# client, the X server ended. Each time, five times over, the program ends at once with
# status 1 and one line saying what was lost, and leaves no process behind.
brackwen_e2e_test(window_lost_kill 120 window-lost --how kill)
brackwen_e2e_test(window_lost_destroy 120 window-lost --how destroy)
brackwen_e2e_test(window_lost_server 120 window-lost --how server)
# With an OpenGL renderer, which makes SDL put a new X window in place of the first.
brackwen_e2e_test(window_lost_destroy_opengl 120 window-lost --how destroy --renderer opengl)
