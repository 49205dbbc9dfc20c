#pragma once
#include <vector>
#include "image/CAR.h"
#include "document/KRVImageDoc.h"
#include "../document/KRVImageDoc.h"
