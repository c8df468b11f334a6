/*
 * Turns an errno into one German sentence for the user. The reasons common to reading and writing
 * files get fixed wording of their own, and EACCES and EPERM share one. Any other value falls back
 * to its number and the C library's strerror text.
 */
#include "platform/core/SystemError.h"

#include <cerrno>
#include <cstring>

namespace vorlix {

std::string GermanSystemError(int nErrno) {
    switch (nErrno) {
    case ENOSPC: return "Auf dem Datenträger ist kein Platz mehr.";
    case EDQUOT: return "Das Speicherkontingent auf dem Datenträger ist erschöpft.";
    case EACCES:
    case EPERM: return "Keine Berechtigung, dort zu schreiben.";
    case EROFS: return "Der Datenträger ist schreibgeschützt.";
    case EISDIR: return "Das ist ein Ordner, keine Datei.";
    case ENOENT: return "Den Ordner gibt es nicht.";
    case ENOTDIR: return "Ein Teil des Pfades ist kein Ordner.";
    case EEXIST: return "Dort ist etwas anderes als eine gewöhnliche Datei.";
    case EFBIG: return "Die Datei wäre zu groß.";
    case ENAMETOOLONG: return "Der Name ist zu lang.";
    case EIO: return "Der Datenträger meldet einen Lesefehler oder Schreibfehler.";
    case ENOMEM: return "Der Arbeitsspeicher reicht nicht.";
    // Unlisted values still give a whole sentence: 42 becomes "Systemfehler 42 (" followed by
    // strerror's text and ").".
    default: return "Systemfehler " + std::to_string(nErrno) + " (" + std::strerror(nErrno) + ").";
    }
}

} // namespace vorlix
