#pragma once
// The framework's own command, window and string ids, with their Win32 numbers.

#include "platform/core/Types.h"

inline constexpr UINT ID_SEPARATOR = 0;

inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_CLOSE = 57602;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PAGE_SETUP = 57605;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_PRINT = 57607;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr UINT ID_FILE_MRU_FIRST = 57616;
inline constexpr UINT ID_FILE_MRU_FILE1 = 57616;
inline constexpr UINT ID_FILE_MRU_FILE16 = 57631;
inline constexpr UINT ID_FILE_MRU_LAST = 57631;

inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;

inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_APP_EXIT = 57665;
inline constexpr UINT ID_NEXT_PANE = 57680;
inline constexpr UINT ID_PREV_PANE = 57681;

inline constexpr UINT ID_INDICATOR_CAPS = 59137;
inline constexpr UINT ID_INDICATOR_NUM = 59138;
inline constexpr UINT ID_INDICATOR_SCRL = 59139;

inline constexpr UINT ID_VIEW_TOOLBAR = 59392;
inline constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// Child window ids of a frame's bars and pane.
inline constexpr UINT AFX_IDW_TOOLBAR = 59392;
inline constexpr UINT AFX_IDW_STATUS_BAR = 59393;
inline constexpr UINT AFX_IDW_REBAR = 59396;
inline constexpr UINT AFX_IDW_DIALOGBAR = 59397;
inline constexpr UINT AFX_IDW_PANE_FIRST = 59648;


// Strings the application supplies (string table).
inline constexpr UINT AFX_IDS_APP_TITLE = 57344;    // application name
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;  // the status bar's idle text

// Strings of the framework itself; built-in German texts unless the application registers its own.
inline constexpr UINT AFX_IDS_UNTITLED = 61443;
inline constexpr UINT AFX_IDS_ALLFILTER = 61446;
inline constexpr UINT AFX_IDS_OPENFILE = 61447;
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61702;
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61704;
inline constexpr UINT AFX_IDP_PARSE_INT = 61712;
inline constexpr UINT AFX_IDP_PARSE_REAL = 61713;
inline constexpr UINT AFX_IDP_PARSE_INT_RANGE = 61714;  // %1 and %2: the limits
inline constexpr UINT AFX_IDS_PRINTTOFILE = 61449;
