#pragma once
// The round trip every fuzzer asks of an image it holds: assembled, loaded back, it must give the
// same layout and the same directory (name, size, bank, date, time, status and data of every
// file that was placed). Any difference aborts with what was lost.
#include "image/CAR.h"

// False when the image cannot be assembled (a bank holds more than fits): a refusal, not a loss.
bool CheckRoundTrip(CCAR& car);
