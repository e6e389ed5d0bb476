#pragma once

// Numbers read from texts the way atoi and atof read them (leading blanks, a
// sign, as many digits as there are), but with a defined result for texts
// too large to represent: the nearest value that fits.
namespace textnumbers {

int toInt(const char* text);
float toFloat(const char* text);

}  // namespace textnumbers
