# One local backend stack per test run, shared by every integration test.
set(TOLVEN_DEVSTACK_CONFIG ${CMAKE_BINARY_DIR}/devstack/config.json)
add_test(NAME devstack_up COMMAND ${CMAKE_SOURCE_DIR}/devstack/stack.sh up --config-out ${TOLVEN_DEVSTACK_CONFIG})
add_test(NAME devstack_down COMMAND ${CMAKE_SOURCE_DIR}/devstack/stack.sh down ${TOLVEN_DEVSTACK_CONFIG})
set_tests_properties(devstack_up PROPERTIES FIXTURES_SETUP devstack LABELS integration TIMEOUT 600)
set_tests_properties(devstack_down PROPERTIES FIXTURES_CLEANUP devstack LABELS integration TIMEOUT 120)
