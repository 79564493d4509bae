# The gamepad rule that the game is not built with, so both rules are tested in every run:
# ReadInputs and its test compiled once more with the other rule, beside the shared data.
if(BRACKWEN_PAD_RIGHT_AXES)
  set(OTHER_PAD_RULE 0)
else()
  set(OTHER_PAD_RULE 1)
endif()
add_executable(brackwen_other_pad_rule_tests
  ${CMAKE_SOURCE_DIR}/frame/read_inputs.cpp
  ${CMAKE_SOURCE_DIR}/frame/data.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/read_inputs_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
target_compile_options(brackwen_other_pad_rule_tests PRIVATE ${BRACKWEN_WARNINGS})
target_compile_definitions(brackwen_other_pad_rule_tests PRIVATE BRACKWEN_PAD_RIGHT_AXES=${OTHER_PAD_RULE})
target_link_libraries(brackwen_other_pad_rule_tests PRIVATE brackwen_headless GTest::gtest)
gtest_discover_tests(brackwen_other_pad_rule_tests TEST_PREFIX "OtherPadRule." DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS unit)
