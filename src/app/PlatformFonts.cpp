#include "app/PlatformFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace {
QFont PlatformDefault(PlatformFont which) {
  return QFontDatabase::systemFont(which == PlatformFont::General ? QFontDatabase::GeneralFont
                                                                  : QFontDatabase::FixedFont);
}

// The platform's fixed-pitch font, or the configuration's own monospace face where that font is
// not fixed-pitch after all.
QFont FixedPitch(QFont font) {
  // A face the font configuration lists as fixed-pitch is taken as it is: the configuration
  // decides that from the face's own advances. Only a face it does not list is measured, since
  // some monospace faces do not declare themselves fixed-pitch; measuring loads and hints glyphs
  // that the first paint of the list may never need.
  if (QFontInfo(font).fixedPitch()) return font;
  const QFontMetrics metrics(font);
  if (metrics.horizontalAdvance(QChar(u'i')) == metrics.horizontalAdvance(QChar(u'M'))) return font;
  font.setFamily("monospace");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}
}  // namespace

QString PlatformFamily(PlatformFont which) { return PlatformDefault(which).family(); }

QFont AskedPlatformFont(PlatformFont which) {
  const QFont font = PlatformDefault(which);
  return which == PlatformFont::FixedPitch ? FixedPitch(font) : font;
}

QFont PlatformFontNamed(PlatformFont which, const QString& face) {
  if (face.isEmpty()) return AskedPlatformFont(which);
  QFont font = PlatformDefault(which);
  font.setFamily(face);
  // A face that is installed is found by its name; one that is not would be replaced by whatever
  // the configuration finds closest, which need not be the platform's choice at all.
  if (FaceOf(font) == face) return font;
  return AskedPlatformFont(which);
}

QString FaceOf(const QFont& font) { return QFontInfo(font).family(); }
