#pragma once
#include <vector>
#include "image/Car.h"
#include "document/KRVImageDoc.h"
#include "../document/KRVImageDoc.h"
