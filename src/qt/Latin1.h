#pragma once
// The core keeps 8-bit texts (names, messages, the configuration file) as bytes; the editor
// shows them as Latin-1. Paths are the file system's own bytes and go through Qt's file-name
// encoding instead, so that a name typed in a dialog opens the same file in the core.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

inline QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToLatin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string ToPath(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
