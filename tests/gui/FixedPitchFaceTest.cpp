// The list's fixed-pitch face across starts: the face the platform's fixed-pitch family was found
// to be is kept in the settings, named at the next start, checked after the list's first paint,
// and replaced when the font configuration now answers otherwise.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTest>

#include "GuiTestSupport.h"
#include "qt/Latin1.h"
#include "view/ListFont.h"

namespace {
// An installed family other than `face`, to stand for a face the configuration no longer picks.
QString AnotherInstalledFamily(const QString& face) {
  for (const QString& family : QFontDatabase::families()) {
    if (family != face && FaceOf(QFont(family)) == family) return family;
  }
  return {};
}

TEST(FixedPitchFace, IsRememberedCheckedAfterTheFirstPaintAndReplacedWhenWrong) {
  EnsureApplication();
  const QString family = PlatformFixedPitchFamily();
  const QString face = FaceOf(PlatformFixedPitchFont());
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
    SCOPED_TRACE(c.what);
    Editor editor;
    if (c.stored) editor.settings.WriteString(kFontsSection, family.toStdString(), ToPath(*c.stored));
    ASSERT_TRUE(editor.Start());
    CKRVImageView& view = editor.View();
    EXPECT_EQ(FaceOf(view.font()), c.faceAtStart);

    // The check runs from the event loop once the list has been painted.
    view.viewport()->repaint();
    static_cast<void>(QTest::qWaitFor([&] { return FaceOf(view.font()) == face; }, 2000));
    EXPECT_EQ(FaceOf(view.font()), face);
    EXPECT_EQ(view.fontMetrics().horizontalAdvance("iiii"), view.fontMetrics().horizontalAdvance("MMMM"));
    EXPECT_EQ(editor.settings.GetString(kFontsSection, family.toStdString()), kept);
  }
}
}  // namespace
