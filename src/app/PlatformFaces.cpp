#include "app/PlatformFaces.h"

#include <QApplication>
#include <QWidget>
#include <optional>
#include <string>

#include "platform/SettingsStore.h"
#include "qt/Latin1.h"

QFont PlatformFaces::Font(PlatformFont which, bool& named) {
  const std::optional<std::string> kept = m_settings.GetString(kFontsSection, PlatformFamily(which).toStdString());
  const QString face = kept ? FromPath(*kept) : QString();
  const QFont font = PlatformFontNamed(which, face);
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
  if (m_applicationNamed) {
    m_applicationNamed = false;
    const QFont asked = AskedPlatformFont(PlatformFont::General);
    const QString face = FaceOf(asked);
    if (face != FaceOf(QApplication::font())) QApplication::setFont(asked);
    Remember(PlatformFont::General, face);
  }
  if (m_listNamed && list) {
    m_listNamed = false;
    const QFont asked = AskedPlatformFont(PlatformFont::FixedPitch);
    const QString face = FaceOf(asked);
    if (face != FaceOf(list->font())) list->setFont(asked);
    Remember(PlatformFont::FixedPitch, face);
  }
}

void PlatformFaces::Remember(PlatformFont which, const QString& face) {
  const QString family = PlatformFamily(which);
  const std::string key = family.toStdString();
  const std::optional<std::string> stored = m_settings.GetString(kFontsSection, key);
  if (face.isEmpty() || face == family) {
    if (stored) m_settings.Remove(kFontsSection, key);
    return;
  }
  const std::string value = ToPath(face);
  if (stored != value) m_settings.WriteString(kFontsSection, key, value);
}
