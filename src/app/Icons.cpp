#include "app/Icons.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>

#include "app/CommandIds.h"
#include "platform/Host.h"

namespace {
const QColor kInk(40, 40, 48);
const QColor kCartridge(58, 92, 160);
const QColor kLabel(236, 214, 120);

QPixmap Blank(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void Page(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
}

// A cartridge seen from the front: body, label and contact edge.
void Cartridge(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, r.width() / 40.0 + 0.5));
  p.setBrush(kCartridge);
  p.drawRoundedRect(r, r.width() / 12, r.width() / 12);
  p.setBrush(kLabel);
  p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.15, r.width() * 0.7, r.height() * 0.45));
  p.setBrush(QColor(200, 170, 60));
  const double contactTop = r.bottom() - r.height() * 0.15;
  for (int i = 0; i < 6; ++i) {
    const double x = r.left() + r.width() * (0.2 + i * 0.11);
    p.drawRect(QRectF(x, contactTop, r.width() * 0.06, r.height() * 0.1));
  }
}

using Drawing = void (*)(QPainter&);

// How the toolbar picture of a command is drawn; null for commands without one.
Drawing ButtonDrawing(int id) {
  switch (id) {
    case cmd::kNew:
      return [](QPainter& p) { Page(p); };
    case cmd::kOpen:
      return [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(QColor(230, 190, 90));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
        p.setBrush(QColor(250, 220, 130));
        p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
      };
    case cmd::kSave:
      return [](QPainter& p) {
        p.setPen(kInk);
        p.setBrush(kCartridge);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(190, 190, 200));
        p.drawRect(3, 9, 9, 5);
      };
    case cmd::kProperties:
      return [](QPainter& p) {
        Page(p);
        p.setPen(QPen(kCartridge, 2));
        p.drawPoint(8, 5);
        p.drawLine(8, 8, 8, 12);
      };
    case cmd::kRemove:
      return [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
      };
    case cmd::kRomInfo:
      return [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        Cartridge(p, QRectF(1.5, 1.5, 13, 12));
      };
    case cmd::kAbout:
      return [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(kInk);
        p.setBrush(QColor(255, 245, 180));
        p.drawEllipse(QRectF(1, 0.5, 14, 14));
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kCartridge);
        p.drawText(QRect(1, 0, 14, 15), Qt::AlignCenter, "?");
      };
    default:
      return nullptr;
  }
}

QPixmap ButtonPicture(int id) {
  const Drawing draw = ButtonDrawing(id);
  if (!draw) return {};
  QPixmap pixmap = Blank(kToolButtonWidth, kToolButtonHeight);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  draw(p);
  return pixmap;
}

// A toolbar picture drawn when it is first shown rather than when the toolbar is built: the
// drawing (the About button's "?" loads a bold face of its own) was a tenth of the start-up.
// Once drawn, the picture is an ordinary icon of one pixmap, so the modes and states the
// toolbar asks for (disabled, active) come out as they did before.
class ButtonIconEngine : public QIconEngine {
 public:
  explicit ButtonIconEngine(int id) : m_id(id) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Drawn().pixmap(size, 1.0, mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
  }

  // The size of the picture, made smaller to fit as an icon of one pixmap does, without drawing it.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize picture(kToolButtonWidth, kToolButtonHeight);
    if (picture.width() > size.width() || picture.height() > size.height()) picture.scale(size, Qt::KeepAspectRatio);
    return picture;
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Drawn().availableSizes(mode, state);
  }

  bool isNull() override { return false; }
  QIconEngine* clone() const override { return new ButtonIconEngine(*this); }

 private:
  const QIcon& Drawn() {
    if (m_drawn.isNull()) m_drawn = QIcon(ButtonPicture(m_id));
    return m_drawn;
  }

  int m_id;
  QIcon m_drawn;
};

// The commands ButtonPicture draws a picture for.
bool HasButtonPicture(int id) { return ButtonDrawing(id) != nullptr; }
}  // namespace

QIcon CommandIcon(int id) { return HasButtonPicture(id) ? QIcon(new ButtonIconEngine(id)) : QIcon(); }

QIcon ApplicationIcon() {
  // Made once, since each making reads the five files: the start-up sets it on the application
  // and on the main frame. Never destroyed, as it would outlive QApplication.
  static const QIcon* const icon = [] {
    auto* files = new QIcon;
    for (const int size : {16, 24, 32, 48, 256}) {
      files->addFile(QStringLiteral(":/icons/krvimage-%1.png").arg(size), QSize(size, size));
    }
    return files;
  }();
  return *icon;
}

QPixmap AboutPicture() {
  QPixmap pixmap(kAboutPictureWidth, kAboutPictureHeight);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient sky(0, 0, 0, kAboutPictureHeight);
  sky.setColorAt(0, QColor(24, 36, 80));
  sky.setColorAt(1, QColor(70, 110, 180));
  p.fillRect(pixmap.rect(), sky);
  // A row of banks, as the image file holds them.
  for (int bank = 0; bank < 8; ++bank) {
    const QRectF cell(100 + bank * 19, 18, 15, 40);
    p.setPen(QColor(200, 210, 240));
    p.setBrush(bank < 4 ? QColor(120, 140, 200) : QColor(236, 214, 120));
    p.drawRect(cell);
  }
  Cartridge(p, QRectF(14, 10, 70, 58));
  // A pale strip along the bottom, where the About box lays its link over the picture.
  p.fillRect(QRect(0, kAboutPictureHeight - 22, kAboutPictureWidth, 22), QColor(235, 240, 250));
  QFont font = p.font();
  font.setPixelSize(18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(100, 56, 150, 20), Qt::AlignLeft | Qt::AlignVCenter, kAppTitle);
  return pixmap;
}
