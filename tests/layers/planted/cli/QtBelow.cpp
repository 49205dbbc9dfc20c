#include <QString>
#include "batch/CmdLine.h"
#include "view/KRVImageView.h"
