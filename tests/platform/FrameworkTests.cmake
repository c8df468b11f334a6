# Tests of the framework half, plus the shared main that starts Qt on the offscreen platform.
# Qt's imported targets are local to the directory that found them, so find them here too.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
list(APPEND VORLIX_PLATFORM_FRAMEWORK_TESTS
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwMessageMapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwWndTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwTestApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwFrameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwDocViewTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwShellTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwPointerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwZoomSupportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FwPrintTest.cpp
)
