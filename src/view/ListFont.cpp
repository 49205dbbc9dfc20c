#include "view/ListFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

QString PlatformFixedPitchFamily() { return QFontDatabase::systemFont(QFontDatabase::FixedFont).family(); }

QFont PlatformFixedPitchFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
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

QFont FixedPitchFontNamed(const QString& face) {
  if (face.isEmpty()) return PlatformFixedPitchFont();
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamily(face);
  // A face that is installed is found by its name; one that is not would be replaced by whatever
  // the configuration finds closest, which need not be fixed-pitch at all.
  if (FaceOf(font) == face) return font;
  return PlatformFixedPitchFont();
}

QString FaceOf(const QFont& font) { return QFontInfo(font).family(); }
