// The faces of the platform's fonts across starts: the face each generic family was found to be
// is kept in the settings, named at the next start, checked after the list's first paint, and
// replaced when the font configuration now answers otherwise.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/PlatformFaces.h"
#include "qt/Latin1.h"

namespace {
// An installed family other than `face`, to stand for a face the configuration no longer picks.
QString AnotherInstalledFamily(const QString& face) {
  for (const QString& family : QFontDatabase::families()) {
    if (family != face && FaceOf(QFont(family)) == family) return family;
  }
  return {};
}

// What the view's font and the application's font are in one started editor.
QString FaceIn(PlatformFont which, Editor& editor) {
  return FaceOf(which == PlatformFont::General ? QApplication::font() : editor.View().font());
}

TEST(PlatformFaces, AreRememberedCheckedAfterTheFirstPaintAndReplacedWhenWrong) {
  EnsureApplication();
  const QFont applicationFont = QApplication::font();
  for (const PlatformFont which : {PlatformFont::General, PlatformFont::FixedPitch}) {
    const QString family = PlatformFamily(which);
    const QString face = FaceOf(AskedPlatformFont(which));
    const QString other = AnotherInstalledFamily(face);
    ASSERT_FALSE(other.isEmpty()) << "the test needs a second installed font family";
    // What the settings hold for the platform's family once the face is known.
    const std::optional<std::string> kept = face == family ? std::nullopt : std::optional(ToPath(face));

    struct Case {
      const char* what;
      std::optional<QString> stored;
      QString faceAtStart;
    };
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, face},
        {"the face stored", face, face},
        {"another installed face stored", other, other},
        {"a face that is not installed", QString("No Such Face Anywhere"), face},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(which == PlatformFont::General ? "general: " : "fixed-pitch: ") + c.what);
      {
        Editor editor;
        if (c.stored) editor.settings.WriteString(kFontsSection, family.toStdString(), ToPath(*c.stored));
        ASSERT_TRUE(editor.Start());
        EXPECT_EQ(FaceIn(which, editor), c.faceAtStart);

        // The check runs from the event loop once the list has been painted.
        editor.View().viewport()->repaint();
        static_cast<void>(QTest::qWaitFor([&] { return FaceIn(which, editor) == face; }, 2000));
        EXPECT_EQ(FaceIn(which, editor), face);
        EXPECT_EQ(editor.settings.GetString(kFontsSection, family.toStdString()), kept);
        if (which == PlatformFont::FixedPitch) {
          const QFontMetrics metrics = editor.View().fontMetrics();
          EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("MMMM"));
        }
      }
      QApplication::setFont(applicationFont);
    }
  }
}

// Naming a face instead of the generic family draws the same pixels.
TEST(PlatformFaces, ANamedFaceDrawsAsTheGenericFamily) {
  EnsureApplication();
  for (const PlatformFont which : {PlatformFont::General, PlatformFont::FixedPitch}) {
    const QFont asked = AskedPlatformFont(which);
    const QFont named = PlatformFontNamed(which, FaceOf(asked));
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
      pictures[i] = QImage(240, 40, QImage::Format_ARGB32);
      pictures[i].fill(Qt::white);
      QPainter painter(&pictures[i]);
      painter.setFont(i == 0 ? asked : named);
      painter.drawText(pictures[i].rect(), Qt::AlignLeft | Qt::AlignVCenter, "MENU    COM 2890 12-03-24");
    }
    EXPECT_EQ(pictures[0], pictures[1]) << FaceOf(asked).toStdString();
  }
}
}  // namespace
