# The dialog half of the layer: templates, dialogs and their data exchange, controls, dialog bars.
# Included by platform/CMakeLists.txt.
list(APPEND VORLIX_PLATFORM_DIALOG_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/DialogBuild.cpp
    ${CMAKE_CURRENT_LIST_DIR}/internal/DialogText.cpp
)
