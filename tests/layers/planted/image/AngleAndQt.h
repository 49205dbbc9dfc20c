#pragma once
// Layers named in angle brackets, and Qt's headers in each of their spellings.
#include <queue>
#include <quadmath.h>
#include <image/Format.h>
#include <document/KRVImageDoc.h>
#include <qstring.h>
#include <QtCore/QString>
#include <QtCore>
#include "QList"
#include <QtWidgets/qwidget.h>
#  include <qglobal.h>
#include <./../batch/CmdLine.h>
