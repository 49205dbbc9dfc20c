#pragma once
// The status bar's text pane: one line of plain text, drawn as a label draws it. Its size hints
// need only the font's height, not the text's width, so a new text costs no measuring; a label
// would measure every text it is given for the layout, and would keep the window from being made
// narrower than its text.
#include <QString>
#include <QWidget>

class StatusPane : public QWidget {
 public:
  explicit StatusPane(QWidget* parent = nullptr);

  const QString& text() const { return m_text; }
  void setText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
};
