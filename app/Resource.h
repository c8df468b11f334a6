#pragma once
// Resource and command ids of the workbench. The framework's own ids (ID_FILE_OPEN, ...) come
// from platform/AfxRes.h.

#include "platform/WinDef.h"

// Menu, accelerators, toolbar, icon, document string and the filter bar's template.
inline constexpr UINT IDR_MAINFRAME = 128;
// The document type's icon.
inline constexpr UINT IDI_DOCUMENT = 129;
// Dialog templates.
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_PROPDLG = 130;
inline constexpr UINT IDD_MORPHBAR = 131;
// The questions of "Alles oder Nichts" and of the central moments.
inline constexpr UINT IDD_HITMISS = 140;
inline constexpr UINT IDD_MOMENT_ORDER = 141;
// The teaching windows' templates.
inline constexpr UINT IDD_ARITHMETIC = 150;
inline constexpr UINT IDD_COMMAND_LOG = 151;
inline constexpr UINT IDD_OPERATION_HELP = 152;

// Image commands: filters (menu "&Faltkernfilter" and the filter bar).
inline constexpr UINT ID_HIGHPASS = 1001;
inline constexpr UINT ID_LOWPASS = 1002;
inline constexpr UINT ID_EDGE_NORTHEAST = 1003;
inline constexpr UINT ID_EDGE_NORTH = 1004;
inline constexpr UINT ID_EDGE_EAST = 1005;
inline constexpr UINT ID_EDGE_SOUTHEAST = 1006;
inline constexpr UINT ID_SOBEL_VERTICAL = 1007;
inline constexpr UINT ID_SOBEL_HORIZONTAL = 1008;
inline constexpr UINT ID_VERTICAL_EDGES = 1009;
inline constexpr UINT ID_SETTINGS = 1010;
inline constexpr UINT ID_HORIZONTAL_EDGES = 1011;
// The filter bar's multiplier slider and its label.
inline constexpr UINT IDC_FACTOR_SLIDER = 1013;
inline constexpr UINT IDC_FACTOR_LABEL = 1014;
// The number box beside the slider, for the exact multiplier.
inline constexpr UINT IDC_FACTOR_SPIN = 1016;
// "Erosion" on the morphology bar; the menu's "Erosion" is ID_ERODE.
inline constexpr UINT ID_ERODE_BAR = 1015;

inline constexpr UINT ID_CLOSE_IMAGE = 32772;
inline constexpr UINT ID_STRETCH_GRAY = 32783;
inline constexpr UINT ID_INVERT = 32784;
inline constexpr UINT ID_ERODE = 32785;
inline constexpr UINT ID_DILATE = 32786;
inline constexpr UINT ID_OPENING = 32787;
inline constexpr UINT ID_CLOSING = 32788;
inline constexpr UINT ID_HIT_OR_MISS = 32789;
inline constexpr UINT ID_SKELETON = 32790;
inline constexpr UINT ID_THICKEN = 32791;
inline constexpr UINT ID_SHOW_MATRIX = 32792;
inline constexpr UINT ID_BOUNDARY = 32793;
inline constexpr UINT ID_MOMENT_AREA = 32794;
inline constexpr UINT ID_MOMENT_ROWS = 32796;
inline constexpr UINT ID_MOMENT_COLUMNS = 32797;
inline constexpr UINT ID_CENTROID = 32798;
inline constexpr UINT ID_CENTRAL_MOMENT = 32799;
inline constexpr UINT ID_NORMALIZED_CENTRAL_MOMENT = 32800;
inline constexpr UINT ID_EULER_NUMBER = 32801;
inline constexpr UINT ID_LABEL_COMPONENTS = 32802;
inline constexpr UINT ID_BINARIZE = 32804;

// The additions: "Bild exportieren..." in "&Datei", the teaching windows in "&Extras", with ids
// above the range of the workbench's own commands.
inline constexpr UINT ID_FILE_EXPORT = 33000;
inline constexpr UINT ID_EXTRAS_ARITHMETIC = 33001;
inline constexpr UINT ID_EXTRAS_HISTOGRAM = 33002;
inline constexpr UINT ID_EXTRAS_COMMAND_LOG = 33003;
// "Schritt zurück" in "&Bearbeiten"; "Wiederholen" is the framework's ID_EDIT_REDO.
inline constexpr UINT ID_EDIT_STEP_BACK = 33004;
// "Hilfe zur Operation" in "&?" (F1).
inline constexpr UINT ID_HELP_OPERATION = 33005;
// The title of the export's save dialog.
inline constexpr UINT IDS_EXPORT_TITLE = 33100;

// More operations: the own kernel and the medians in "&Faltkernfilter", Otsu's binarisation and
// the histogram equalisation in "&Bearbeiten", the segments in colour in "&Ansicht", the line
// profile in "&Extras".
inline constexpr UINT ID_OWN_KERNEL = 33010;
inline constexpr UINT ID_MEDIAN3 = 33011;
inline constexpr UINT ID_MEDIAN5 = 33012;
inline constexpr UINT ID_BINARIZE_OTSU = 33013;
inline constexpr UINT ID_EQUALIZE = 33014;
inline constexpr UINT ID_VIEW_SEGMENT_COLOURS = 33015;
inline constexpr UINT ID_EXTRAS_PROFILE = 33016;
// The own kernel's dialog and its controls: the grid's cells row by row from IDC_KERNEL_CELL_FIRST.
inline constexpr UINT IDD_KERNEL = 170;
inline constexpr int IDC_KERNEL_PRESET = 1301;
inline constexpr int IDC_KERNEL_SIZE = 1302;
inline constexpr int IDC_KERNEL_FACTOR = 1303;
inline constexpr int IDC_KERNEL_RULE = 1304;
inline constexpr int IDC_KERNEL_NOTE = 1305;
inline constexpr int IDC_KERNEL_CELL_FIRST = 1310;

// Controls of the settings dialog (template 130).
inline constexpr int IDC_MULTIPLIER = 1010;
inline constexpr int IDC_THRESHOLD = 1011;
inline constexpr int IDC_UPDATE_THRESHOLD = 1012;
inline constexpr int IDC_BRIGHTNESS = 1013;
inline constexpr int IDC_CONTRAST = 1014;
inline constexpr int IDC_UPDATE_GAIN_OFFSET = 1015;
// What the multiplier field needs (or what is wrong with it), and the sliders' captions with
// their values.
inline constexpr int IDC_MULTIPLIER_NOTE = 1016;
inline constexpr int IDC_THRESHOLD_CAPTION = 1017;
inline constexpr int IDC_BRIGHTNESS_CAPTION = 1018;
inline constexpr int IDC_CONTRAST_CAPTION = 1019;
// Applies the typed multiplier and leaves the dialog open (OK applies and closes).
inline constexpr int IDC_APPLY_MULTIPLIER = 1020;

// Controls of the hit-or-miss dialog: the cells of the element, row by row.
inline constexpr UINT IDC_HITMISS_CELL_FIRST = 1101;
// Controls of the moment dialog.
inline constexpr int IDC_MOMENT_P = 1111;
inline constexpr int IDC_MOMENT_Q = 1112;

// Controls of the Rechenweg (template 150).
inline constexpr int IDC_ARITH_OPERATION = 1201;
inline constexpr int IDC_ARITH_ROW = 1202;
inline constexpr int IDC_ARITH_COLUMN = 1203;
inline constexpr int IDC_ARITH_THRESHOLD = 1204;
inline constexpr int IDC_ARITH_BRIGHTNESS = 1205;
inline constexpr int IDC_ARITH_CONTRAST = 1206;
inline constexpr int IDC_ARITH_TEXT = 1207;
inline constexpr int IDC_ARITH_COPY = 1208;
inline constexpr int IDC_ARITH_MODE = 1209;
// Controls of the help page (template 152).
inline constexpr int IDC_HELP_OPERATION = 1231;
inline constexpr int IDC_HELP_TEXT = 1232;
inline constexpr int IDC_HELP_COPY = 1233;
// Controls of the Protokoll (template 151).
inline constexpr int IDC_LOG_LIST = 1221;
inline constexpr int IDC_LOG_COMMAND = 1222;
inline constexpr int IDC_LOG_COPY = 1223;

// Looking at pixels: the zoom, "Vorher" and "Differenz" in "&Ansicht", "Pixelumgebung" in
// "&Extras", and the status bar's panes for the zoom and for what the view shows.
inline constexpr UINT ID_VIEW_ZOOM_IN = 33040;
inline constexpr UINT ID_VIEW_ZOOM_OUT = 33041;
inline constexpr UINT ID_VIEW_ZOOM_ACTUAL = 33042;
inline constexpr UINT ID_VIEW_ZOOM_FIT = 33043;
inline constexpr UINT ID_VIEW_BEFORE = 33044;
inline constexpr UINT ID_VIEW_DIFFERENCE = 33045;
inline constexpr UINT ID_EXTRAS_NEIGHBOURHOOD = 33046;
inline constexpr UINT ID_INDICATOR_ZOOM = 33047;
inline constexpr UINT ID_INDICATOR_SHOWING = 33048;
// The template of "Pixelumgebung", its controls, and the place its table takes (dialog units).
inline constexpr UINT IDD_NEIGHBOURHOOD = 160;
inline constexpr int IDC_NEIGH_SIZE = 1241;
inline constexpr int IDC_NEIGH_PIXEL = 1242;
inline constexpr int IDC_NEIGH_TABLE = 1243;
inline constexpr int IDC_NEIGH_FOLLOW = 1244;
inline constexpr int IDC_NEIGH_COPY = 1245;
// "Info über Vorlix": the libraries the program runs with.
inline constexpr int IDC_ABOUT_TOOLKIT = 1250;
inline constexpr RECT g_rcNeighbourhoodTable = {7, 44, 213, 104};

// The template of "Linienprofil", its controls, and the place its plot takes (dialog units).
inline constexpr UINT IDD_PROFILE = 180;
inline constexpr int IDC_PROFILE_HEADING = 1401;
inline constexpr int IDC_PROFILE_PLOT = 1402;
inline constexpr int IDC_PROFILE_VALUE = 1403;
inline constexpr int IDC_PROFILE_COPY = 1404;
inline constexpr RECT g_rcProfilePlot = {7, 19, 393, 207};

// The frame's multiplier timer.
inline constexpr UINT_PTR ID_TIMER_FACTOR = 1;
inline constexpr UINT g_nFactorTimerMs = 200;
