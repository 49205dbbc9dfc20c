#pragma once
// The "File properties" dialog of one file: name, bank kind, size, status bits, date and time.
// The rules (what is shown, what OK writes or refuses) are FileProperties'; this dialog binds
// its widgets to them.
#include <QDateTime>
#include <QDialog>
#include <array>

#include "document/FileProperties.h"

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class CFileOptions : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 133;

  // `messages` shows the refusal of a taken name. Accepted after the file was updated.
  CFileOptions(QWidget* parent, CCAR& image, const CCARFile& file, MessageSink& messages);

  QLineEdit* NameEdit() const { return m_nameEdit; }
  QLineEdit* ExtensionEdit() const { return m_extEdit; }
  QLineEdit* BankEdit() const { return m_bankEdit; }
  QLineEdit* SizeEdit() const { return m_sizeEdit; }
  QCheckBox* StatusBox(int bit) const { return m_statusBoxes[static_cast<std::size_t>(bit)]; }
  QDateEdit* DateEdit() const { return m_dateEdit; }
  QTimeEdit* TimeEdit() const { return m_timeEdit; }
  QPushButton* SetCurrentButton() const { return m_setCurrent; }
  QPushButton* OkButton() const { return m_ok; }
  QPushButton* CancelButton() const { return m_cancel; }
  // Whether a picker shows a value (false: "not set", the stored bytes stay).
  bool DateIsSet() const { return m_dateSet; }
  bool TimeIsSet() const { return m_timeSet; }

 public slots:
  void accept() override;   // OK: the rules decide; a refused name keeps the dialog open

 private:
  void OnSetCurrent();
  void ShowDate(const std::optional<CalendarDate>& date);
  // Shows a value, or "not set" for none; our own change does not count as the user's.
  void Show(QDateTimeEdit* picker, bool& isSet, const std::optional<QDateTime>& value);
  void MarkSet(QDateTimeEdit* picker, bool& isSet);
  void ShowTime(const std::optional<ClockTime>& time);

  FileProperties m_props;
  MessageSink& m_messages;
  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_extEdit = nullptr;
  QLineEdit* m_bankEdit = nullptr;
  QLineEdit* m_sizeEdit = nullptr;
  std::array<QCheckBox*, kStatusBits> m_statusBoxes{};
  QDateEdit* m_dateEdit = nullptr;
  QTimeEdit* m_timeEdit = nullptr;
  QPushButton* m_setCurrent = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_dateSet = false;
  bool m_timeSet = false;
  bool m_showing = false;   // a picker is being set by the dialog, not by the user
  bool m_nameEdited = false;   // the user typed in the name or extension field
};
