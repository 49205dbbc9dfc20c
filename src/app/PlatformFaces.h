#pragma once
// The faces that the platform's generic font families stand for, kept in the settings from one
// start to the next (section "Fonts": the family as the platform names it, then the face). A start
// names the faces it kept, so that neither the application's font nor the list's has to ask the
// font configuration before the window is drawn; once it has been drawn, CheckNamedFaces asks, and
// a different answer replaces both the font and the setting. A family that is a face of its own
// (a desktop's chosen font) gets no entry and is used as the platform gives it.
#include <QFont>
#include <QString>
#include <functional>

#include "app/PlatformFonts.h"

class QWidget;
class SettingsStore;

inline constexpr const char* kFontsSection = "Fonts";

class PlatformFaces {
 public:
  explicit PlatformFaces(SettingsStore& settings) : m_settings(settings) {}

  // Gives the application the face kept for the platform's general font. Before any widget.
  void NameApplicationFace();
  // The file list's font: the fixed-pitch font by the face kept for it, or asked in full.
  QFont ListFont();
  // Asks the font configuration about the faces that were named, and puts its answers in place
  // of any that differ: the application's font, and `list`'s.
  void CheckNamedFaces(QWidget* list);

 private:
  // The platform's font `which` by its kept face; `named` tells whether the kept face was taken.
  QFont Font(PlatformFont which, bool& named);
  // Asks for the platform's font `which`; `use` takes it when its face is not `current`'s.
  void Check(PlatformFont which, const QFont& current, const std::function<void(const QFont&)>& use);
  void Remember(PlatformFont which, const QString& face);

  SettingsStore& m_settings;
  bool m_applicationNamed = false;
  bool m_listNamed = false;
};
