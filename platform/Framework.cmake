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
