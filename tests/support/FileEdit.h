#pragma once
// Sets up fields of a listed file the way a test needs them, through the image's own named
// change of the entry.
#include <utility>

#include "image/CAR.h"

template <class Change>
void EditFile(CCAR& car, const CCARFile& file, Change change) {
  CCARFile edited = file;
  change(edited);
  car.ReplaceFile(file, std::move(edited));
}
