#include "view/FileOptions.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "image/Ascii.h"
#include "qt/Latin1.h"
#include "qt/ReadOnlyLook.h"

namespace {
// 186 x 212 dialog units of the 8-point dialog font.
constexpr int kWidth = 279;
constexpr int kHeight = 318;

// A picker without a value shows this at its minimum until the user changes it.
const QString kNotSet = QStringLiteral("not set");

// What a name field lets through as the user types: 8-bit characters only (the core keeps the
// name as Latin-1 bytes), with the letters a-z turned into capitals.
class NameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    for (QChar& c : input) {
      if (c.unicode() > 0xFF || c.unicode() == 0) return Invalid;
      c = QChar(AsciiUpper(static_cast<std::uint8_t>(c.unicode())));
    }
    return Acceptable;
  }
};

QLineEdit* NameField(QWidget* parent, int maxLength, const QFont& font) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  edit->setFont(font);
  // Room for the longest name in the fixed-pitch font, and a little more for the frame.
  edit->setFixedWidth(QFontMetrics(font).horizontalAdvance(QString(maxLength + 2, u'W')));
  return edit;
}

// Keeps a picker's drop-down calendar under the picker's right edge (the calendar drops down
// from the arrow at the right), within the screen; Qt aligns it to the left edge.
class AlignPopupRight : public QObject {
 public:
  AlignPopupRight(QWidget* picker, QWidget* popup) : QObject(picker), m_picker(picker) { popup->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* popup = static_cast<QWidget*>(watched);
      int x = m_picker->mapToGlobal(QPoint(m_picker->width(), 0)).x() - popup->width();
      if (const QScreen* screen = m_picker->screen()) x = std::max(x, screen->availableGeometry().left());
      popup->move(x, popup->y());
    }
    return false;
  }

 private:
  QWidget* m_picker;
};

QLabel* RightLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QString FourDigitYears(QString format) {
  if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return format;
}
}  // namespace

CFileOptions::CFileOptions(QWidget* parent, CCAR& image, const CCARFile& file, MessageSink& messages)
    : QDialog(parent), m_props(image, file), m_messages(messages) {
  setWindowTitle(tr("File properties"));
  setObjectName(QStringLiteral("dialog%1").arg(kDialogId));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  // General: name and extension, bank kind, size.
  auto* general = new QGroupBox(tr("General"), this);
  auto* generalGrid = new QGridLayout(general);
  m_nameEdit = NameField(general, kNameBaseWidth, fixed);
  m_extEdit = NameField(general, kNameExtensionWidth, fixed);
  // The stored name as it is, lower case included: the validator, which upper-cases what is
  // typed, comes after it.
  m_nameEdit->setText(FromLatin1(m_props.Name()));
  m_extEdit->setText(FromLatin1(m_props.Extension()));
  for (QLineEdit* edit : {m_nameEdit, m_extEdit}) {
    edit->setValidator(new NameValidator(edit));
    // Only what the user types counts as an edit (the validator's upper-casing resets the
    // line edit's own modified mark).
    connect(edit, &QLineEdit::textEdited, this, [this] { m_nameEdited = true; });
  }
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(m_nameEdit);
  nameRow->addWidget(m_extEdit);
  nameRow->addStretch();
  generalGrid->addWidget(RightLabel(tr("Name:"), general), 0, 0);
  generalGrid->addLayout(nameRow, 0, 1, 1, 2);

  m_bankEdit = new QLineEdit(FromLatin1(m_props.BankText()), general);
  ShowAsReadOnly(m_bankEdit);
  generalGrid->addWidget(RightLabel(tr("ROM bank:"), general), 1, 0);
  generalGrid->addWidget(m_bankEdit, 1, 1);

  m_sizeEdit = new QLineEdit(FromLatin1(m_props.SizeText()), general);
  ShowAsReadOnly(m_sizeEdit);
  m_sizeEdit->setAlignment(Qt::AlignRight);
  m_sizeEdit->setFocusPolicy(Qt::NoFocus);
  generalGrid->addWidget(RightLabel(tr("Size:"), general), 2, 0);
  generalGrid->addWidget(m_sizeEdit, 2, 1);
  generalGrid->addWidget(new QLabel(tr("bytes"), general), 2, 2);
  generalGrid->setColumnStretch(1, 1);

  // Status: one box per bit; only the user's bits can be changed here.
  auto* status = new QGroupBox(tr("Status"), this);
  auto* statusGrid = new QGridLayout(status);
  constexpr int kBoxesPerColumn = kStatusBits / 2;
  for (const ::StatusBox& box : m_props.StatusBoxes()) {
    auto* check = new QCheckBox(QString::fromLatin1(box.label), status);
    check->setObjectName(QStringLiteral("status%1").arg(box.controlId));
    check->setChecked(box.checked);
    check->setEnabled(box.enabled);
    statusGrid->addWidget(check, box.bit % kBoxesPerColumn, box.bit / kBoxesPerColumn);
    m_statusBoxes[static_cast<std::size_t>(box.bit)] = check;
  }

  // Date and time; a stored value that is no real date or time shows as "not set".
  auto* when = new QGroupBox(tr("Date && time"), this);
  auto* whenRow = new QHBoxLayout(when);
  m_dateEdit = new QDateEdit(when);
  m_dateEdit->setDisplayFormat(FourDigitYears(QLocale().dateFormat(QLocale::ShortFormat)));
  m_dateEdit->setDateRange(QDate(kFirstShownYear, 1, 1), QDate(kLastShownYear, 12, 31));
  m_dateEdit->setCalendarPopup(true);
  new AlignPopupRight(m_dateEdit, m_dateEdit->calendarWidget()->window());
  m_timeEdit = new QTimeEdit(when);
  m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  m_setCurrent = new QPushButton(tr("Set current"), when);
  whenRow->addWidget(m_dateEdit);
  whenRow->addWidget(m_timeEdit);
  whenRow->addWidget(m_setCurrent);
  ShowDate(m_props.Date());
  ShowTime(m_props.Time());
  // The pickers have no spare value to mark "not set": the first change the user makes sets one.
  connect(m_dateEdit, &QDateEdit::dateChanged, this, [this] { MarkSet(m_dateEdit, m_dateSet); });
  connect(m_timeEdit, &QTimeEdit::timeChanged, this, [this] { MarkSet(m_timeEdit, m_timeSet); });
  connect(m_setCurrent, &QPushButton::clicked, this, &CFileOptions::OnSetCurrent);

  m_ok = new QPushButton(tr("OK"), this);
  m_ok->setDefault(true);
  m_cancel = new QPushButton(tr("&Cancel"), this);
  connect(m_ok, &QPushButton::clicked, this, &CFileOptions::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CFileOptions::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(general);
  layout->addWidget(status);
  layout->addWidget(when);
  layout->addStretch();
  layout->addLayout(buttons);
  resize(kWidth, kHeight);
  m_nameEdit->setFocus();
}

void CFileOptions::MarkSet(QDateTimeEdit* picker, bool& isSet) {
  if (m_showing || isSet) return;
  isSet = true;
  picker->setSpecialValueText({});
}

void CFileOptions::Show(QDateTimeEdit* picker, bool& isSet, const std::optional<QDateTime>& value) {
  m_showing = true;
  isSet = value.has_value();
  picker->setSpecialValueText(isSet ? QString() : kNotSet);
  picker->setDateTime(value.value_or(picker->minimumDateTime()));
  m_showing = false;
}

void CFileOptions::ShowDate(const std::optional<CalendarDate>& date) {
  std::optional<QDateTime> value;
  if (date) value = QDateTime(QDate(date->year, date->month, date->day), QTime(0, 0));
  Show(m_dateEdit, m_dateSet, value);
}

void CFileOptions::ShowTime(const std::optional<ClockTime>& time) {
  std::optional<QDateTime> value;
  if (time) value = QDateTime(m_timeEdit->date(), QTime(time->hour, time->minute, time->second));
  Show(m_timeEdit, m_timeSet, value);
}

void CFileOptions::OnSetCurrent() {
  m_props.SetCurrent(CurrentLocalTime());
  ShowDate(m_props.Date());
  ShowTime(m_props.Time());
}

void CFileOptions::accept() {
  // The name is written only when the user edited one of its fields.
  if (m_nameEdited) {
    m_props.SetName(ToLatin1(m_nameEdit->text()));
    m_props.SetExtension(ToLatin1(m_extEdit->text()));
  }
  for (int bit = 0; bit < kStatusBits; ++bit) m_props.SetStatusBit(bit, StatusBox(bit)->isChecked());
  if (m_dateSet) {
    const QDate date = m_dateEdit->date();
    m_props.SetDate({date.year(), date.month(), date.day()});
  }
  if (m_timeSet) {
    const QTime time = m_timeEdit->time();
    m_props.SetTime({time.hour(), time.minute(), time.second()});
  }
  if (m_props.Accept(m_messages) == FileProperties::OkResult::Accepted) QDialog::accept();
}
