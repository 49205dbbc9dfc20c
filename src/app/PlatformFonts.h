#pragma once
// The platform's two fonts: the general one, which the application's widgets use, and the
// fixed-pitch one, which the file list uses so that names and extensions line up. Where the
// platform names a generic family ("Sans Serif" and "monospace" on the offscreen platform and
// under a bare window manager), the font configuration decides which face it is, and asking it
// sorts every installed font; naming the face instead finds it at once (see PlatformFaces.h).
#include <QFont>
#include <QString>

enum class PlatformFont { General, FixedPitch };

// The family the platform names for the font, maybe a generic one.
QString PlatformFamily(PlatformFont which);
// The platform's font as the font configuration resolves it, asked in full.
QFont AskedPlatformFont(PlatformFont which);
// The platform's font with its family replaced by the face `face`, or the font asked in full when
// no face of that name is installed (or `face` is empty).
QFont PlatformFontNamed(PlatformFont which, const QString& face);
// The face a font resolves to.
QString FaceOf(const QFont& font);
