/*
 * Runs a modal editor whose text lives in two forms: bytes in the model and Unicode in the edit
 * widget. The constructor fills the edit from the model through OnReset, typing only tells the
 * model that something changed, and accept converts the whole text back and hands it over before
 * the dialog closes.
 */
#include "view/TextEditor.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include "qt/Latin1.h"

namespace {
// 316 x 183 dialog units of the 8-point dialog font.
constexpr int kWidth = 474;
constexpr int kHeight = 297;

constexpr char16_t kCarriageReturnSymbol = u'\u240D';
}  // namespace

TextEditor::TextEditor(QWidget* parent, std::string text, std::string title)
    : QDialog(parent), m_model(std::move(text), std::move(title)) {
  setObjectName(QStringLiteral("dialog%1").arg(kDialogId));
  m_edit = new QPlainTextEdit(this);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_edit->setTabChangesFocus(false);

  // No button is a default one: Enter belongs to the text, and only a click or Space on OK
  // confirms.
  m_reset = new QPushButton(tr("Reset text"), this);
  m_ok = new QPushButton(tr("OK"), this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  for (QPushButton* button : {m_reset, m_ok, m_cancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(m_reset, &QPushButton::clicked, this, &TextEditor::OnReset);
  connect(m_ok, &QPushButton::clicked, this, &TextEditor::accept);
  connect(m_cancel, &QPushButton::clicked, this, &TextEditor::reject);
  connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
    m_model.TextChanged();
    m_reset->setEnabled(m_model.ResetEnabled());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_reset);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edit);
  layout->addLayout(buttons);
  resize(kWidth, kHeight);

  setWindowTitle(FromLatin1(m_model.Title()));
  // Also the first fill of the edit, so it needs the model and all widgets in place.
  OnReset();
  m_edit->setFocus();
}

QString TextEditor::ToEditText(const std::string& crLfText) {
  QString text = FromLatin1(crLfText);
  // Pairs go first, so that any CR still left is a lone one: "A\r\nB\rC" becomes "A\nB", the
  // symbol, then "C".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', QChar(kCarriageReturnSymbol));
  return text;
}

std::string TextEditor::FromEditText(const QString& editText) {
  QString text = editText;
  text.replace(QChar::ParagraphSeparator, u'\n');
  text.replace(QChar::LineSeparator, u'\n');
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // Latin-1 has no such symbol, so one in the edit stands for a CR, even if the user typed it.
  text.replace(QChar(kCarriageReturnSymbol), u'\r');
  return ToLatin1(text);
}

void TextEditor::OnReset() {
  const std::string& text = m_model.Reset();
  {
    // Unblocked, setPlainText would emit textChanged and the model would take the reset for an
    // edit. The handler that updates the button is silenced too, hence the explicit setEnabled
    // below.
    const QSignalBlocker quiet(m_edit);
    m_edit->setPlainText(ToEditText(text));
  }
  m_reset->setEnabled(m_model.ResetEnabled());
}

void TextEditor::accept() {
  // The raw text keeps every character as it is (a no-break space, too); blocks end in
  // paragraph separators.
  m_model.Accept(FromEditText(m_edit->document()->toRawText()));
  QDialog::accept();
}
