/*
 * Trades a slow font lookup at start for a remembered face that is checked later. Font reads the
 * setting and reports through a flag whether the face was used; CheckNamedFaces clears the flags
 * and has Check correct and store whatever was only assumed, so it must run after the fonts are
 * set.
 */
#include "app/PlatformFaces.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/SettingsStore.h"
#include "qt/Latin1.h"

QFont PlatformFaces::Font(PlatformFont which, bool& named) {
  const std::optional<std::string> kept = m_settings.GetString(kFontsSection, PlatformFamily(which).toStdString());
  const QString face = kept ? FromPath(*kept) : QString();
  const QFont font = PlatformFontNamed(which, face);
  // A different family means PlatformFontNamed fell back to asking, so no later check is needed.
  named = !face.isEmpty() && font.family() == face;
  // A font that had to be asked for is kept for the next start.
  if (!named) Remember(which, FaceOf(font));
  return font;
}

void PlatformFaces::NameApplicationFace() {
  const QFont font = Font(PlatformFont::General, m_applicationNamed);
  if (m_applicationNamed) QApplication::setFont(font);
}

QFont PlatformFaces::ListFont() { return Font(PlatformFont::FixedPitch, m_listNamed); }

void PlatformFaces::CheckNamedFaces(QWidget* list) {
  if (std::exchange(m_applicationNamed, false)) {
    Check(PlatformFont::General, QApplication::font(), [](const QFont& font) { QApplication::setFont(font); });
  }
  // Testing `list` first keeps the flag set when there is no list yet.
  if (list && std::exchange(m_listNamed, false)) {
    Check(PlatformFont::FixedPitch, list->font(), [list](const QFont& font) { list->setFont(font); });
  }
}

void PlatformFaces::Check(PlatformFont which, const QFont& current, const std::function<void(const QFont&)>& use) {
  const QFont asked = AskedPlatformFont(which);
  const QString face = FaceOf(asked);
  if (face != FaceOf(current)) use(asked);
  Remember(which, face);
}

void PlatformFaces::Remember(PlatformFont which, const QString& face) {
  const QString family = PlatformFamily(which);
  const std::string key = family.toStdString();
  const std::optional<std::string> stored = m_settings.GetString(kFontsSection, key);
  // A face equal to its family adds nothing, so an old entry is dropped.
  if (face.isEmpty() || face == family) {
    if (stored) m_settings.Remove(kFontsSection, key);
    return;
  }
  const std::string value = ToPath(face);
  if (stored != value) m_settings.WriteString(kFontsSection, key, value);
}
