# The framework half of the layer: objects, message maps, windows, documents, frames, bars,
# drawing, application. Included by platform/CMakeLists.txt.
list(APPEND VORLIX_PLATFORM_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Object.cpp
    ${CMAKE_CURRENT_LIST_DIR}/String.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Resource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CmdTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Wnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Dc.cpp
)
list(APPEND VORLIX_PLATFORM_FRAMEWORK_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ControlBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlBars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameWnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/View.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DocTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WinApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp
)
