// The workbench's resources as data: strings, menu, accelerators, toolbar, icons and dialog
// templates (in dialog units). They are registered before the framework starts, so that the
// application's name, the settings file and the message boxes' titles come from string 57344.

#include "app/res/Resources.h"

#include "app/OperationCommands.h"
#include "app/Resource.h"
#include "platform/Afx.h"

#include "app/res/DocIcon.xpm"
#include "app/res/MainIcon.xpm"
#include "app/res/ToolBar.xpm"

namespace {

// Registers the texts the framework looks up by id, in three lists, and then one shared prompt for
// each of the six recent-file ids, ID_FILE_MRU_FILE1 up to ID_FILE_MRU_FILE1 + 5. The indicator
// entries are sizes rather than prompts: ID_INDICATOR_ZOOM's "6400 %" is what ZoomText gives for
// the top level, {64, 1}, and ID_INDICATOR_SHOWING's "DIFFERENZ" is the longest word that pane
// shows.
void RegisterStrings() {
    // A command's text is its status-bar prompt and, after the newline, the short name its tooltip
    // shows. IDR_MAINFRAME's string is split at its newlines into the window title, the document
    // name (empty here), the name of a new file, the filter's name, its extensions, and the file
    // type's id and name. AFX_IDS_IDLEMESSAGE is the pane's idle text, the "Bereit" the view puts
    // back when the pointer leaves the picture.
    AfxRegisterStrings({
        // The open dialog's filter: every kind of picture the readers take.
        {IDR_MAINFRAME, "Vorlix\n\nBild\nBilder\n.bmp;.png;.jpg;.jpeg;.tif;.tiff;.pgm;.ppm;.pnm\nVorlix.Document\nBild"},
        {AFX_IDS_APP_TITLE, "Vorlix"},
        {AFX_IDS_IDLEMESSAGE, "Bereit"},
        {ID_FILE_NEW, "Erstellt ein neues Dokument.\nNeu"},
        {ID_FILE_OPEN, "Öffnet ein bestehendes Dokument.\nÖffnen"},
        {ID_FILE_SAVE, "Speichert das aktive Dokument.\nSpeichern"},
        {ID_FILE_SAVE_AS, "Speichert das aktive Dokument unter neuem Namen.\nSpeichern unter"},
        {ID_FILE_PRINT_SETUP, "Ändert den Drucker und die Druckoptionen.\nDruckereinrichtung"},
        {ID_FILE_PRINT, "Druckt das aktive Dokument.\nDrucken"},
        {ID_FILE_PRINT_PREVIEW, "Zeigt ganze Seiten an.\nSeitenansicht"},
        {ID_EDIT_COPY, "Kopiert die Markierung und überträgt sie in die Zwischenablage.\nKopieren"},
        {ID_EDIT_CUT, "Entfernt die Markierung und überträgt sie in die Zwischenablage.\nAusschneiden"},
        {ID_EDIT_PASTE, "Fügt den Inhalt der Zwischenablage ein.\nEinfügen"},
        {ID_EDIT_UNDO, "Macht die letzte Aktion rückgängig.\nRückgängig"},
        {ID_APP_ABOUT, "Zeigt Programm-Informationen, Versionsnummer und Copyright an.\nInfo"},
        {ID_APP_EXIT, "Verläßt die Anwendung; fragt, ob Dokumente gespeichert werden sollen.\nBeenden"},
        {ID_NEXT_PANE, "Wechselt zum nächsten Fensterausschnitt.\nNächster Ausschnitt"},
        {ID_PREV_PANE, "Springt zum vorherigen Fensterausschnitt zurück.\nVorheriger Ausschnitt"},
        {ID_VIEW_TOOLBAR, "Blendet die Symbolleiste ein oder aus.\nSymbolleiste ein-/ausschalten"},
        {ID_VIEW_STATUS_BAR, "Blendet die Statusleiste ein oder aus.\nStatusleiste ein-/ausschalten"},
        {ID_FILE_EXPORT, "Schreibt das angezeigte Bild in eine neue Datei.\nBild exportieren"},
        {ID_EXTRAS_ARITHMETIC, "Zeigt Schritt für Schritt, was eine Operation an einem Pixel rechnet.\nRechenweg"},
        {ID_EXTRAS_HISTOGRAM, "Zeigt das Histogramm des Arbeitsbilds.\nHistogramm"},
        {ID_EXTRAS_COMMAND_LOG, "Listet die Bildbefehle seit dem Laden als vorlix-cli-Aufruf.\nProtokoll"},
        {ID_EDIT_STEP_BACK, "Nimmt den letzten Bildbefehl zurück: die Datei wird neu gelesen und die Befehle davor "
                            "werden wiederholt.\nSchritt zurück"},
        {ID_EDIT_REDO, "Führt den zuletzt zurückgenommenen Bildbefehl wieder aus.\nWiederholen"},
        {ID_HELP_OPERATION, "Zeigt, was eine Operation rechnet, mit einem Beispiel; F1 über einem Menüpunkt "
                            "oder Knopf zeigt dessen Operation.\nHilfe zur Operation"},
        {IDS_EXPORT_TITLE, "Bild exportieren"},
        {ID_SETTINGS, "Multiplikator der Filter, Binärisieren mit eigenem Schwellwert, Helligkeit und "
                      "Kontrast.\nBildeinstellungen"},
        {ID_SHOW_MATRIX, "Zeigt die Grauwerte der oberen linken 41 x 41 Pixel als Zahlen, wie sie jetzt "
                         "sind.\nMatrix zeigen"},
        {ID_CLOSE_IMAGE, "Schließt das Bild; \"Rückgängig\" lädt es wieder.\nSchließen"},
        {IDC_FACTOR_SLIDER, "Multiplikator der Filter, Position / 100: wird er bewegt, liest Vorlix die Datei "
                            "neu, wenn Befehle sonst mit einem anderen Multiplikator gerechnet wären.\n"
                            "Multiplikator der Filter"},
        {IDC_FACTOR_SPIN, "Der Multiplikator des Schiebereglers als Zahl, zum genauen Eingeben.\n"
                          "Multiplikator genau"},
        {IDC_FACTOR_LABEL, "Der Multiplikator, mit dem die Filter rechnen (x 1/9: der eigene jedes "
                           "Filters).\nMultiplikator in Kraft"},
    });
    // Looking at pixels.
    AfxRegisterStrings({
        {ID_VIEW_ZOOM_IN, "Vergrößert die Ansicht um eine Stufe.\nVergrößern"},
        {ID_VIEW_ZOOM_OUT, "Verkleinert die Ansicht um eine Stufe.\nVerkleinern"},
        {ID_VIEW_ZOOM_ACTUAL, "Zeigt jedes Bildpixel auf einem Bildschirmpixel (100 %).\nOriginalgröße"},
        {ID_VIEW_ZOOM_FIT, "Wählt die größte Stufe, in der das ganze Bild ins Fenster passt.\nEinpassen"},
        {ID_VIEW_BEFORE, "Zeigt das Bild, wie es aus der Datei geladen wurde, statt des bearbeiteten.\nVorher"},
        {ID_VIEW_DIFFERENCE,
         "Zeigt den Betrag der Differenz zwischen bearbeitetem und geladenem Bild, auf 0 bis 255 gestreckt.\nDifferenz"},
        {ID_EXTRAS_NEIGHBOURHOOD, "Zeigt die Grauwerte um ein Pixel als Tabelle.\nPixelumgebung"},
        // The panes' widest texts.
        {ID_INDICATOR_ZOOM, "6400 %"},
        {ID_INDICATOR_SHOWING, "DIFFERENZ"},
    });
    // Segments in colour and the line profile.
    AfxRegisterStrings({
        {ID_VIEW_SEGMENT_COLOURS, "Zeigt jedes Segment der letzten Komponentenerkennung in einer eigenen Farbe, nur auf "
                                  "dem Bildschirm.\nSegmente farbig"},
        {ID_EXTRAS_PROFILE, "Zeigt die Grauwerte entlang einer Linie, die Sie auf dem Bild ziehen.\nLinienprofil"},
    });
    // The six entries of the recent-file list share one prompt.
    for (UINT nID = ID_FILE_MRU_FILE1; nID < ID_FILE_MRU_FILE1 + 6; ++nID)
        AfxRegisterString(nID, "Öffnet dieses Dokument.");
}

// A menu item that runs an operation, named by its vorlix-cli word: the id it has always had (0
// for one of its own), the word, the item's text. Ask: it asks for the arguments first.
MENUITEMRESOURCE Op(UINT nID, const char* pszWord, const char* pszText) {
    // The item carries the id that RegisterOperationCommand returns for the word, not nID itself;
    // that is how an item passed 0 gets an id of its own. The same word can be registered under
    // more than one id, as "erode" is for the menu and the morphology bar.
    return {MF_STRING, RegisterOperationCommand(pszWord, nID), pszText, {}};
}

MENUITEMRESOURCE Ask(UINT nID, const char* pszWord, const char* pszText) {
    // As Op, with true as the third argument: the operation asks for its arguments before it runs.
    return {MF_STRING, RegisterOperationCommand(pszWord, nID, true), pszText, {}};
}

// Builds the main menu from nested MENUITEMRESOURCE values: flags, command id, text and, for a
// popup, its items. The text after a tab is only the key shown at the item's right; the key itself
// is bound in RegisterAccelerators, so the two must change together, e.g. "Strg+Rücktaste" here
// and {kCtrl, VK_BACK} there for ID_EDIT_STEP_BACK.
void RegisterMenu() {
    using M = MENUITEMRESOURCE;
    // One value serves for every separator line: it runs no command, so its id is 0 and its text
    // empty.
    const M separator{MF_SEPARATOR, 0, "", {}};
    // Save and Save As are registered grayed: the program's help says the file itself is never
    // written, and "Bild exportieren" writes the shown picture to a new file instead. The & in an
    // item's text marks its access key, so "Ver&größern" is reached with the letter g.
    AfxRegisterMenu(IDR_MAINFRAME, {
        M{MF_POPUP, 0, "&Datei", {
            M{MF_STRING, ID_FILE_OPEN, "Ö&ffnen...\tStrg+O", {}},
            M{MF_STRING | MF_GRAYED, ID_FILE_SAVE, "S&peichern\tStrg+S", {}},
            M{MF_STRING | MF_GRAYED, ID_FILE_SAVE_AS, "Speichern &unter...", {}},
            M{MF_STRING, ID_FILE_EXPORT, "Bild e&xportieren...\tStrg+E", {}},
            M{MF_STRING, ID_CLOSE_IMAGE, "&Schließen", {}},
            separator,
            M{MF_STRING, ID_FILE_PRINT, "&Drucken...\tStrg+P", {}},
            M{MF_STRING, ID_FILE_PRINT_PREVIEW, "Sei&tenansicht", {}},
            M{MF_STRING, ID_FILE_PRINT_SETUP, "Drucker&einrichtung...", {}},
            separator,
            M{MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, "Letzte Datei", {}},
            separator,
            M{MF_STRING, ID_APP_EXIT, "&Beenden", {}},
        }},
        M{MF_POPUP, 0, "&Bearbeiten", {
            M{MF_STRING, ID_EDIT_UNDO, "&Rückgängig\tStrg+Z", {}},
            M{MF_STRING, ID_EDIT_STEP_BACK, "Schritt &zurück\tStrg+Rücktaste", {}},
            M{MF_STRING, ID_EDIT_REDO, "&Wiederholen\tStrg+Y", {}},
            separator,
            M{MF_STRING, ID_SETTINGS, "&Bildeinstellungen...", {}},
            Op(ID_INVERT, "invert", "&Invertieren"),
            Op(ID_BINARIZE, "binarize", "Binärisieren"),
            Op(ID_BINARIZE_OTSU, "binarize-otsu", "Binärisieren (&Otsu)"),
            Op(ID_STRETCH_GRAY, "stretch-gray", "&Lineares Dehnen der Graustufen"),
            Op(ID_EQUALIZE, "equalize", "&Histogrammausgleich"),
            Ask(0, "gamma", "&Gammakorrektur..."),
            separator,
            M{MF_STRING, ID_SHOW_MATRIX, "&Matrix zeigen\tStrg+M", {}},
            separator,
            Op(ID_EULER_NUMBER, "euler-number", "Eulerzahl"),
            Op(ID_LABEL_COMPONENTS, "label-components", "Komponentenerkennung\tStrg+K"),
        }},
        M{MF_POPUP, 0, "&Faltkernfilter", {
            Op(ID_HIGHPASS, "high-pass-laplace", "Hochpass (Laplace)"),
            Op(ID_LOWPASS, "low-pass-mean", "Tiefpass (Mittelwertoperator)"),
            separator,
            M{MF_POPUP, 0, "&Kantendetektion", {
                Op(ID_EDGE_NORTH, "edge-north", "Nord"),
                Op(ID_EDGE_NORTHEAST, "edge-north-east", "Nord-Ost"),
                Op(ID_EDGE_EAST, "edge-east", "Ost"),
                Op(ID_EDGE_SOUTHEAST, "edge-south-east", "Süd-Ost"),
                M{MF_POPUP, 0, "einfache Differenzbildung", {
                    Op(ID_VERTICAL_EDGES, "vertical-edges", "&Vertikale Kanten hervorheben"),
                    Op(ID_HORIZONTAL_EDGES, "horizontal-edges", "&Horizontale Kanten hervorheben"),
                }},
            }},
            separator,
            Op(ID_SOBEL_HORIZONTAL, "sobel-horizontal", "&Sobeloperator horizontal"),
            Op(ID_SOBEL_VERTICAL, "sobel-vertical", "Sobeloperator &vertikal"),
            separator,
            Ask(ID_OWN_KERNEL, "kernel", "&Eigene Faltmatrix..."),
            Op(ID_MEDIAN3, "median=3", "&Median 3x3"),
            Op(ID_MEDIAN5, "median=5", "Median &5x5"),
        }},
        M{MF_POPUP, 0, "Morphologie", {
            Op(ID_ERODE, "erode", "Erosion"),
            Op(ID_DILATE, "dilate", "Dilatation"),
            Op(ID_OPENING, "opening", "Opening"),
            Op(ID_CLOSING, "closing", "Closing"),
            Ask(ID_HIT_OR_MISS, "hit-or-miss", "Alles oder Nichts"),
            Op(ID_SKELETON, "skeleton", "Skelettierung"),
            Op(ID_THICKEN, "thicken", "Verdickung"),
            Op(ID_BOUNDARY, "boundary", "Detektion"),
        }},
        M{MF_POPUP, 0, "&Momente", {
            Op(ID_MOMENT_AREA, "area", "0. Ordnung (Fläche)"),
            M{MF_POPUP, 0, "1. Ordnung", {
                Op(ID_MOMENT_ROWS, "row-moment", "Zeilenanzahl"),
                Op(ID_MOMENT_COLUMNS, "column-moment", "Spaltenanzahl"),
                separator,
                Op(ID_CENTROID, "centroid", "Objektschwerpunkt"),
            }},
            separator,
            M{MF_POPUP, 0, "Momente (p,q)-ter Ordnung", {
                Ask(ID_CENTRAL_MOMENT, "central-moment", "zentriertes Moment"),
                Ask(ID_NORMALIZED_CENTRAL_MOMENT, "normalized-central-moment", "normiertes zentriertes Moment"),
            }},
        }},
        M{MF_POPUP, 0, "&Ansicht", {
            M{MF_STRING, ID_VIEW_TOOLBAR, "&Symbolleiste", {}},
            M{MF_STRING, ID_VIEW_STATUS_BAR, "S&tatusleiste", {}},
            // Looking at pixels.
            separator,
            M{MF_STRING, ID_VIEW_ZOOM_IN, "Ver&größern\tStrg++", {}},
            M{MF_STRING, ID_VIEW_ZOOM_OUT, "Ver&kleinern\tStrg+-", {}},
            M{MF_STRING, ID_VIEW_ZOOM_ACTUAL, "&Originalgröße\tStrg+0", {}},
            M{MF_STRING, ID_VIEW_ZOOM_FIT, "&Einpassen", {}},
            separator,
            M{MF_STRING, ID_VIEW_BEFORE, "&Vorher\tF8", {}},
            M{MF_STRING, ID_VIEW_DIFFERENCE, "&Differenz\tUmschalt+F8", {}},
            // Segments in colour.
            M{MF_STRING, ID_VIEW_SEGMENT_COLOURS, "Segmente &farbig\tStrg+Umschalt+K", {}},
        }},
        M{MF_POPUP, 0, "&Extras", {
            M{MF_STRING, ID_EXTRAS_ARITHMETIC, "&Rechenweg...\tStrg+R", {}},
            M{MF_STRING, ID_EXTRAS_HISTOGRAM, "&Histogramm\tStrg+H", {}},
            M{MF_STRING, ID_EXTRAS_COMMAND_LOG, "&Protokoll\tStrg+L", {}},
            // Looking at pixels.
            M{MF_STRING, ID_EXTRAS_NEIGHBOURHOOD, "Pixel&umgebung...\tStrg+U", {}},
            // The line profile.
            M{MF_STRING, ID_EXTRAS_PROFILE, "&Linienprofil", {}},
        }},
        M{MF_POPUP, 0, "&?", {
            M{MF_STRING, ID_HELP_OPERATION, "&Hilfe zur Operation\tF1", {}},
            M{MF_STRING, ID_APP_ABOUT, "Inf&o über Vorlix...", {}},
        }},
    });
}

// Binds keys to commands as entries of flags, key and command. FVIRTKEY makes the key a
// virtual-key code rather than a character, so 'K' means the K key with or without Shift, and
// FNOINVERT keeps the menu bar from being highlighted when a key is used.
void RegisterAccelerators() {
    constexpr BYTE kCtrl = FVIRTKEY | FCONTROL | FNOINVERT;
    constexpr BYTE kShift = FVIRTKEY | FSHIFT | FNOINVERT;
    constexpr BYTE kAlt = FVIRTKEY | FALT | FNOINVERT;
    constexpr BYTE kCtrlShift = FVIRTKEY | FCONTROL | FSHIFT | FNOINVERT;
    constexpr BYTE kPlain = FVIRTKEY | FNOINVERT;
    // The function keys' virtual-key codes run in order from VK_F1, so VK_F1 + 5 is F6 and VK_F1 +
    // 7 is F8.
    constexpr WORD kF6 = VK_F1 + 5;
    constexpr WORD kF8 = VK_F1 + 7;
    // An entry's command field is a WORD, 16 bits, so every id in this table must lie below 65536
    // to survive the cast.
    auto cmd = [](UINT nID) { return static_cast<WORD>(nID); };
    // An entry matches only with exactly its modifiers down: kCtrl 'K' runs the labelling,
    // kCtrlShift 'K' shows the segments, and neither fires for the other. Undo has two keys,
    // Ctrl+Z and Alt+Backspace, and zooming takes the plus and minus keys of both the main
    // keyboard and the keypad.
    AfxRegisterAccelerators(IDR_MAINFRAME, {
        {kCtrl, 'C', cmd(ID_EDIT_COPY)},
        {kCtrl, 'K', cmd(ID_LABEL_COMPONENTS)},
        {kCtrl, 'M', cmd(ID_SHOW_MATRIX)},
        {kCtrl, 'N', cmd(ID_FILE_NEW)},
        {kCtrl, 'O', cmd(ID_FILE_OPEN)},
        {kCtrl, 'P', cmd(ID_FILE_PRINT)},
        {kCtrl, 'S', cmd(ID_FILE_SAVE)},
        {kCtrl, 'V', cmd(ID_EDIT_PASTE)},
        {kAlt, VK_BACK, cmd(ID_EDIT_UNDO)},
        {kShift, VK_DELETE, cmd(ID_EDIT_CUT)},
        {kPlain, kF6, cmd(ID_NEXT_PANE)},
        {kShift, kF6, cmd(ID_PREV_PANE)},
        {kCtrl, VK_INSERT, cmd(ID_EDIT_COPY)},
        {kShift, VK_INSERT, cmd(ID_EDIT_PASTE)},
        {kCtrl, 'X', cmd(ID_EDIT_CUT)},
        {kCtrl, 'Z', cmd(ID_EDIT_UNDO)},
        // The additions, on keys the table above leaves free.
        {kCtrl, 'E', cmd(ID_FILE_EXPORT)},
        {kCtrl, 'R', cmd(ID_EXTRAS_ARITHMETIC)},
        {kCtrl, 'H', cmd(ID_EXTRAS_HISTOGRAM)},
        {kCtrl, 'L', cmd(ID_EXTRAS_COMMAND_LOG)},
        {kCtrl, VK_BACK, cmd(ID_EDIT_STEP_BACK)},
        {kCtrl, 'Y', cmd(ID_EDIT_REDO)},
        {kPlain, VK_F1, cmd(ID_HELP_OPERATION)},
        // Looking at pixels. F8 switches "Vorher" on and off (a key held down is no command).
        {kCtrl, VK_OEM_PLUS, cmd(ID_VIEW_ZOOM_IN)},
        {kCtrl, VK_ADD, cmd(ID_VIEW_ZOOM_IN)},
        {kCtrl, VK_OEM_MINUS, cmd(ID_VIEW_ZOOM_OUT)},
        {kCtrl, VK_SUBTRACT, cmd(ID_VIEW_ZOOM_OUT)},
        {kCtrl, '0', cmd(ID_VIEW_ZOOM_ACTUAL)},
        {kPlain, kF8, cmd(ID_VIEW_BEFORE)},
        {kShift, kF8, cmd(ID_VIEW_DIFFERENCE)},
        {kCtrl, 'U', cmd(ID_EXTRAS_NEIGHBOURHOOD)},
        // Segments in colour: Ctrl+K labels, Ctrl+Shift+K shows the segments it found.
        {kCtrlShift, 'K', cmd(ID_VIEW_SEGMENT_COLOURS)},
    });
}

// The toolbar has four buttons, Open, Save, Print and About, each 16 by 15; the zeros in the list
// are gaps between groups, and the nonzero ids take the images of the bitmap registered next in
// turn.
void RegisterBarsAndImages() {
    AfxRegisterToolBar(IDR_MAINFRAME,
                       TOOLBARRESOURCE{1, 16, 15, {ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_APP_ABOUT}});
    AfxRegisterBitmap(IDR_MAINFRAME, g_xpmToolBar);
    // The main icon goes with the frame's resource id, IDR_MAINFRAME, and the document's icon with
    // IDI_DOCUMENT of its own.
    AfxRegisterIcon(IDR_MAINFRAME, g_xpmMainIcon);
    AfxRegisterIcon(IDI_DOCUMENT, g_xpmDocIcon);
}

// Registers the about box, the two bars and the picture settings dialog. The bars are WS_CHILD
// templates 19 units high, one row of buttons at y 3, and their items are listed in tab order, not
// left to right: in the filter bar "Tiefpass" at x 5 comes after "Hochpass" at x 44. The bar's
// "Erosion" is registered under the word "erode" as the menu's ID_ERODE item is through Op.
void RegisterDialogs() {
    // The morphology bar's "Erosion" has an id of its own.
    RegisterOperationCommand("erode", ID_ERODE_BAR);
    // A dialog is its caption, width and height in dialog units, window style, extended style and
    // items. IDC_ABOUT_TOOLKIT starts empty and 16 units high, room for two lines of 8; its own
    // id, where the other labels share IDC_STATIC, is what lets code find it to fill it.
    AfxRegisterDialog(IDD_ABOUTBOX, {"Info über Vorlix", 262, 82, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                                     {DlgIcon(IDR_MAINFRAME, IDC_STATIC, 11, 17, 20, 20),
                                      DlgText("Vorlix Version " VORLIX_VERSION, IDC_STATIC, 40, 10, 150, 8, SS_NOPREFIX),
                                      DlgText("Werkbank für die digitale Bildverarbeitung im Unterricht", IDC_STATIC,
                                              40, 22, 215, 8, SS_NOPREFIX),
                                      // The toolkit's version is the one the program runs with.
                                      DlgText("", IDC_ABOUT_TOOLKIT, 40, 36, 215, 16, SS_NOPREFIX),
                                      DlgText("© 2026 Vorlix-Team. Alle Rechte vorbehalten.", IDC_STATIC, 40, 56, 215, 8, SS_NOPREFIX),
                                      DlgDefPushButton("OK", IDOK, 205, 7, 50, 14, WS_GROUP)}});

    // The filter bar: listed in tab order, which is not the order on screen.
    AfxRegisterDialog(IDR_MAINFRAME, {"", 590, 19, WS_CHILD, 0,
                                      {DlgPushButton("Hochpass", ID_HIGHPASS, 44, 3, 41, 13),
                                       DlgPushButton("Tiefpass", ID_LOWPASS, 5, 3, 38, 13),
                                       DlgPushButton("NO", ID_EDGE_NORTHEAST, 165, 3, 16, 13),
                                       DlgPushButton("N", ID_EDGE_NORTH, 151, 3, 13, 13),
                                       DlgPushButton("O", ID_EDGE_EAST, 182, 3, 15, 13),
                                       DlgPushButton("SO", ID_EDGE_SOUTHEAST, 198, 3, 16, 13),
                                       DlgPushButton("Sobel V", ID_SOBEL_VERTICAL, 217, 3, 37, 13),
                                       DlgPushButton("Sobel H", ID_SOBEL_HORIZONTAL, 255, 3, 37, 13),
                                       DlgText("Faktor für\nFaltmatrix:", IDC_STATIC, 339, 2, 31, 16),
                                       DlgText("Relief durch Kantenanhebung:", IDC_STATIC, 90, 1, 58, 16),
                                       DlgTrackbar(IDC_FACTOR_SLIDER, 376, 6, 136, 10, TBS_BOTH | TBS_NOTICKS | WS_TABSTOP),
                                       DlgNumberBox(IDC_FACTOR_SPIN, 515, 3, 40, 13),
                                       DlgText("x 1/9", IDC_FACTOR_LABEL, 558, 5, 30, 11),
                                       DlgPushButton("---", ID_VERTICAL_EDGES, 302, 3, 16, 13),
                                       DlgPushButton("|", ID_HORIZONTAL_EDGES, 319, 3, 15, 13)}});

    // Tab order leads with "Dilatation" at x 151, though "Erosion" at x 111 lies to its left.
    // "Komponenten" and "Binärisieren" use the ids of the menu's "Komponentenerkennung" and
    // "Binärisieren" items, so a click sends the same command as the menu.
    AfxRegisterDialog(IDD_MORPHBAR, {"", 451, 19, WS_CHILD, 0,
                                     {DlgPushButton("Dilatation", ID_DILATE, 151, 3, 41, 13),
                                      DlgPushButton("Erosion", ID_ERODE_BAR, 111, 3, 38, 13),
                                      DlgText("Morphologische Operationen:", IDC_STATIC, 6, 5, 100, 9),
                                      DlgPushButton("Closing", ID_CLOSING, 239, 3, 41, 13),
                                      DlgPushButton("Opening", ID_OPENING, 201, 3, 38, 13),
                                      DlgPushButton("Komponenten", ID_LABEL_COMPONENTS, 289, 3, 52, 13),
                                      DlgPushButton("Binärisieren", ID_BINARIZE, 342, 3, 52, 13)}});

    // The multiplier's note has room for three lines: the hint and what is wrong with a typed
    // text show whole at every scale.
    AfxRegisterDialog(IDD_PROPDLG,
                      {"Faltmatrix", 193, 202, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER,
                       WS_EX_TOOLWINDOW,
                       {DlgDefPushButton("OK", IDOK, 136, 52, 50, 14),
                        DlgText("Faltmatrix Multiplikator:", IDC_STATIC, 7, 8, 92, 11),
                        DlgEdit(IDC_MULTIPLIER, 103, 7, 83, 12, ES_AUTOHSCROLL),
                        DlgText("(auf 0 setzen, falls Standardwerte benutzt werden sollen)", IDC_MULTIPLIER_NOTE, 7,
                                23, 179, 26),
                        DlgPushButton("Anwenden", IDC_APPLY_MULTIPLIER, 82, 52, 50, 14),
                        DlgTrackbar(IDC_THRESHOLD, 7, 85, 179, 12, TBS_BOTH | WS_TABSTOP),
                        DlgText("Schwellwert:", IDC_THRESHOLD_CAPTION, 7, 74, 179, 8),
                        DlgPushButton("Anwenden", IDC_UPDATE_THRESHOLD, 136, 101, 50, 14),
                        DlgTrackbar(IDC_BRIGHTNESS, 7, 136, 179, 12, TBS_BOTH | WS_TABSTOP),
                        DlgTrackbar(IDC_CONTRAST, 7, 164, 179, 12, TBS_BOTH | WS_TABSTOP),
                        DlgPushButton("Anwenden", IDC_UPDATE_GAIN_OFFSET, 136, 181, 50, 14),
                        DlgText("Helligkeit:", IDC_BRIGHTNESS_CAPTION, 7, 124, 179, 8),
                        DlgText("Kontrast:", IDC_CONTRAST_CAPTION, 7, 153, 179, 8)}});
}

// Builds the hit-or-miss dialog's items at run time: a 3 x 3 grid of buttons, all starting as
// "egal", with ids IDC_HITMISS_CELL_FIRST + 3 × row + column, so the cell in row 1, column 2 is
// IDC_HITMISS_CELL_FIRST + 5. Code that reads the grid has to count its cells in the same
// row-major order.
void RegisterShapeDialogs() {
    std::vector<DLGITEMRESOURCE> hitMiss = {
        DlgText("Strukturelement (ein Klick wechselt 1, 0, egal):", IDC_STATIC, 7, 7, 176, 8),
    };
    // Cells lie 30 units apart across and 18 down, each 28 x 16: the bottom row ends at y 19 + 36
    // + 16 = 71, above the buttons at 78, and the grid's right edge at 7 + 60 + 28 = 95 leaves the
    // legend at x 104 clear.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            hitMiss.push_back(DlgPushButton("egal", static_cast<int>(IDC_HITMISS_CELL_FIRST) + 3 * r + c,
                                            7 + 30 * c, 19 + 18 * r, 28, 16));
    hitMiss.push_back(DlgText("1: Vordergrund\n0: Hintergrund\negal: beliebig", IDC_STATIC, 104, 21, 79, 26));
    hitMiss.push_back(DlgDefPushButton("OK", IDOK, 76, 78, 50, 14, WS_GROUP));
    hitMiss.push_back(DlgPushButton("Abbrechen", IDCANCEL, 133, 78, 50, 14));
    // The template takes the vector by move, so hitMiss holds nothing usable after this call;
    // DS_CENTER opens the dialog centred and DS_MODALFRAME gives it a modal dialog's frame.
    AfxRegisterDialog(IDD_HITMISS, {"Alles oder Nichts", 190, 99,
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
                                    std::move(hitMiss)});

    // The labels state the range 0 to 9 for p and q; the two edit fields carry no style that
    // limits what can be typed, so the template alone keeps no value in that range.
    AfxRegisterDialog(IDD_MOMENT_ORDER,
                      {"Moment (p,q)-ter Ordnung", 170, 64, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0,
                       {DlgText("Ordnung p über die Zeilen (0 bis 9):", IDC_STATIC, 7, 9, 118, 8),
                        DlgEdit(IDC_MOMENT_P, 130, 7, 33, 12),
                        DlgText("Ordnung q über die Spalten (0 bis 9):", IDC_STATIC, 7, 26, 118, 8),
                        DlgEdit(IDC_MOMENT_Q, 130, 24, 33, 12),
                        DlgDefPushButton("OK", IDOK, 56, 44, 50, 14, WS_GROUP),
                        DlgPushButton("Abbrechen", IDCANCEL, 113, 44, 50, 14)}});
}

// Sizes the dialog from g_rcNeighbourhoodTable: width t.right + 7 leaves a right margin of 7, and
// height t.bottom + 26 fits the 14-unit buttons at t.bottom + 5 with 7 below. The buttons align to
// the table's right edge: "Schließen" at t.right - 50, "Kopieren" 54 further left, ending 4 units
// before it.
void RegisterPixelDialogs() {
    const RECT& t = g_rcNeighbourhoodTable;
    AfxRegisterDialog(IDD_NEIGHBOURHOOD,
                      // As small as the smallest table; the window grows with its table.
                      {"Pixelumgebung", t.right + 7, t.bottom + 26, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {DlgText("Größe:", IDC_STATIC, 7, 9, 24, 8),
                        DlgComboBox(IDC_NEIGH_SIZE, 33, 7, 50, 13),
                        // Two lines for the longest of what it says.
                        DlgText("", IDC_NEIGH_PIXEL, 7, 25, t.right - 7, 16, SS_NOPREFIX),
                        // The table lies in t, below these; a window of the dialog's own.
                        DlgPushButton("Dem Zeiger folgen", IDC_NEIGH_FOLLOW, t.left, t.bottom + 5, 80, 14),
                        DlgPushButton("Kopieren", IDC_NEIGH_COPY, t.right - 104, t.bottom + 5, 50, 14),
                        DlgPushButton("Schließen", IDCANCEL, t.right - 50, t.bottom + 5, 50, 14)}});
}

void RegisterProfileDialog() {
    const RECT& p = g_rcProfilePlot;
    AfxRegisterDialog(IDD_PROFILE,
                      {"Linienprofil", 400, 249, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {DlgText("", IDC_PROFILE_HEADING, p.left, 7, p.right - p.left, 8, SS_NOPREFIX),
                        // The plot lies in p, between these; a window of the dialog's own.
                        DlgText("", IDC_PROFILE_VALUE, p.left, p.bottom + 4, p.right - p.left, 8, SS_NOPREFIX),
                        DlgPushButton("Kopieren", IDC_PROFILE_COPY, p.right - 104, p.bottom + 21, 50, 14),
                        DlgPushButton("Schließen", IDCANCEL, p.right - 50, p.bottom + 21, 50, 14)}});
}

// The kernel dialog's 25 weight fields are made at run time with ids IDC_KERNEL_CELL_FIRST + 5 ×
// row + column, row-major like the hit-or-miss grid: the middle cell, row 2 and column 2, is
// IDC_KERNEL_CELL_FIRST + 12. A 3 x 3 kernel uses only part of the grid, chosen through
// IDC_KERNEL_SIZE.
void RegisterKernelDialog() {
    std::vector<DLGITEMRESOURCE> items = {
        DlgText("Vorlage:", IDC_STATIC, 7, 9, 40, 8),
        DlgComboBox(IDC_KERNEL_PRESET, 60, 7, 150, 13),
        DlgText("Größe:", IDC_STATIC, 7, 27, 40, 8),
        DlgComboBox(IDC_KERNEL_SIZE, 60, 25, 50, 13),
        DlgText("Gewichte w, Zeile für Zeile (eine Position außerhalb des Bildes zählt mit dem Wert des "
                "Mittelpunkts):",
                IDC_STATIC, 7, 43, 214, 16),
    };
    // Columns step 42 units and rows 16: the fifth column ends at 7 + 168 + 38 = 213, inside the
    // 228-wide dialog, and the fifth row ends at 62 + 64 + 12 = 138, above the multiplier's line
    // at 144.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            items.push_back(DlgEdit(IDC_KERNEL_CELL_FIRST + 5 * r + c, 7 + 42 * c, 62 + 16 * r, 38, 12));
    items.push_back(DlgText("Multiplikator F:", IDC_STATIC, 7, 146, 60, 8));
    items.push_back(DlgEdit(IDC_KERNEL_FACTOR, 70, 144, 80, 12));
    items.push_back(DlgText("Ausgaberegel:", IDC_STATIC, 7, 164, 60, 8));
    items.push_back(DlgComboBox(IDC_KERNEL_RULE, 70, 162, 151, 13));
    // The note has two lines, 16 units, for its sentence, and an id of its own rather than
    // IDC_STATIC, so that code can reach it.
    items.push_back(DlgText("Jeder Term (p × w) × F kommt zur Summe, zeilenweise; dann die Ausgaberegel.",
                            IDC_KERNEL_NOTE, 7, 180, 214, 16));
    items.push_back(DlgDefPushButton("OK", IDOK, 117, 200, 50, 14, WS_GROUP));
    items.push_back(DlgPushButton("Abbrechen", IDCANCEL, 171, 200, 50, 14));
    AfxRegisterDialog(IDD_KERNEL, {"Eigene Faltmatrix", 228, 221,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, std::move(items)});
}

// kOutput adds a horizontal scroll bar, and a multi-line edit with one does not wrap, so computed
// lines keep their columns; kProse leaves it out so that help text wraps. Both are read-only, so
// the user can select and copy but not change the text.
void RegisterTeachingDialogs() {
    constexpr DWORD kOutput = ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL;
    // Prose: its lines wrap in the window's width.
    constexpr DWORD kProse = ES_MULTILINE | ES_READONLY | WS_VSCROLL;
    // The Rechenweg dialog: the mode and the operation, the pixel by row and column, the
    // threshold, brightness and contrast, and below them the output, 386 x 194 of the 400 x 300
    // window. "Kopieren" ends at 339 and "Schließen" starts at 343, with 7 units left at the
    // right.
    AfxRegisterDialog(IDD_ARITHMETIC,
                      {"Rechenweg", 400, 300, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {DlgText("Zeigen:", IDC_STATIC, 7, 9, 40, 8),
                        DlgComboBox(IDC_ARITH_MODE, 50, 7, 240, 13),
                        DlgText("Operation:", IDC_STATIC, 7, 27, 40, 8),
                        DlgComboBox(IDC_ARITH_OPERATION, 50, 25, 150, 13),
                        DlgText("(für den nächsten Befehl)", IDC_STATIC, 206, 27, 120, 8),
                        DlgText("Zeile:", IDC_STATIC, 7, 45, 24, 8),
                        DlgEdit(IDC_ARITH_ROW, 32, 43, 34, 12),
                        DlgText("Spalte:", IDC_STATIC, 74, 45, 28, 8),
                        DlgEdit(IDC_ARITH_COLUMN, 102, 43, 34, 12),
                        DlgText("Ein Klick auf das Bild wählt das Pixel.", IDC_STATIC, 146, 45, 200, 8),
                        DlgText("Schwellwert:", IDC_STATIC, 7, 63, 46, 8),
                        DlgEdit(IDC_ARITH_THRESHOLD, 54, 61, 34, 12),
                        DlgText("Helligkeit:", IDC_STATIC, 98, 63, 40, 8),
                        DlgEdit(IDC_ARITH_BRIGHTNESS, 139, 61, 34, 12),
                        DlgText("Kontrast:", IDC_STATIC, 183, 63, 36, 8),
                        DlgEdit(IDC_ARITH_CONTRAST, 220, 61, 34, 12),
                        DlgEdit(IDC_ARITH_TEXT, 7, 79, 386, 194, kOutput),
                        DlgPushButton("Kopieren", IDC_ARITH_COPY, 289, 279, 50, 14),
                        DlgPushButton("Schließen", IDCANCEL, 343, 279, 50, 14)}});

    // The help text fills the room the Rechenweg dialog gives its parameters and output, from y 25
    // down to 273, with its buttons at the same places.
    AfxRegisterDialog(IDD_OPERATION_HELP,
                      {"Hilfe zur Operation", 400, 300, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {DlgText("Operation:", IDC_STATIC, 7, 9, 40, 8),
                        DlgComboBox(IDC_HELP_OPERATION, 50, 7, 200, 13),
                        DlgEdit(IDC_HELP_TEXT, 7, 25, 386, 248, kProse),
                        DlgPushButton("Kopieren", IDC_HELP_COPY, 289, 279, 50, 14),
                        DlgPushButton("Schließen", IDCANCEL, 343, 279, 50, 14)}});

    // The list of commands scrolls both ways, while the command line below it is a single line
    // that scrolls sideways, so a long call stays whole on one line.
    AfxRegisterDialog(IDD_COMMAND_LOG,
                      {"Protokoll", 360, 222, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                       {DlgText("Bildbefehle seit dem Laden der Datei, als vorlix-cli-Operationen:", IDC_STATIC, 7, 7,
                                346, 8),
                        DlgEdit(IDC_LOG_LIST, 7, 18, 346, 128, kOutput),
                        DlgText("Befehlszeile, die das angezeigte Bild aus der Datei wieder erzeugt:", IDC_STATIC, 7,
                                152, 346, 8),
                        DlgEdit(IDC_LOG_COMMAND, 7, 163, 346, 14, ES_AUTOHSCROLL | ES_READONLY),
                        DlgPushButton("Kopieren", IDC_LOG_COPY, 249, 202, 50, 14),
                        DlgPushButton("Schließen", IDCANCEL, 303, 202, 50, 14)}});
}

} // namespace

// Called from main before AfxWinMain, so that every string, menu, key table, bar, icon and dialog
// is registered before the framework starts. RegisterMenu runs before RegisterDialogs, so the
// menu's operation words are registered before the bar's ID_ERODE_BAR adds "erode" once more.
void RegisterVorlixResources() {
    RegisterStrings();
    RegisterMenu();
    RegisterAccelerators();
    RegisterBarsAndImages();
    RegisterDialogs();
    RegisterShapeDialogs();
    RegisterTeachingDialogs();
    RegisterKernelDialog();
    RegisterPixelDialogs();
    RegisterProfileDialog();
}
