# Tests of the dialog half of the layer; they run in the shared platform_tests executable.
list(APPEND VORLIX_PLATFORM_DIALOG_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/DialogDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogListTest.cpp
)
