#pragma once
// The file list's fixed-pitch font: the platform's own fixed-pitch font. Where the platform names
// a generic family ("monospace" on the offscreen platform and under a bare window manager), the
// font configuration decides which face that is, and asking it sorts every installed font. The
// face it gave last time can be named directly instead; the list asks the question again once it
// has been drawn, and takes the answer if it differs (see CKRVImageView).
#include <QFont>
#include <QString>

// The family the platform's fixed-pitch font names, maybe a generic one.
QString PlatformFixedPitchFamily();
// The platform's fixed-pitch font, with the font configuration asked which face it is.
QFont PlatformFixedPitchFont();
// The platform's fixed-pitch font with its family replaced by the face `face`, or the platform's
// own font (asked in full) when no face of that name is installed.
QFont FixedPitchFontNamed(const QString& face);
// The face a font resolves to.
QString FaceOf(const QFont& font);
